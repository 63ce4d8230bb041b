#include "vexa/matrix.h"

#include <cstdint>
#include <new>
#include <utility>

namespace vexa {

namespace {

// New storage of rows x columns zeros. Counts whose byte size does not fit
// in 32 bits are refused like an exhausted heap.
std::unique_ptr<double[]> newZeros(long long count)
{
    if (count > static_cast<long long>(UINT32_MAX / sizeof(double)))
        throw std::bad_alloc();
    return std::make_unique<double[]>(static_cast<std::size_t>(count));
}

} // namespace

Matrix::Matrix(int rows, int columns)
{
    allocate(rows, columns);
}

Matrix::Matrix(const Matrix& other)
{
    *this = other;
}

Matrix& Matrix::operator=(const Matrix& other)
{
    if (this == &other)
        return *this;
    std::unique_ptr<double[]> copy;
    if (other.data) {
        const long long count = static_cast<long long>(other.rows) * other.columns;
        copy = newZeros(count);
        for (long long i = 0; i < count; ++i)
            copy[i] = other.data[i];
    }
    columns = other.columns;
    rows = other.rows;
    data = std::move(copy);
    return *this;
}

void Matrix::allocate(int newRows, int newColumns)
{
    release();
    // Both sizes must be positive: two negative sizes would give a positive
    // count but a matrix that at() cannot address.
    if (newRows <= 0 || newColumns <= 0)
        return;
    data = newZeros(static_cast<long long>(newRows) * newColumns);
    rows = newRows;
    columns = newColumns;
}

void Matrix::setIdentity(int n)
{
    release();
    if (n <= 0)
        return;
    allocate(n, n);
    for (int i = 0; i < n; ++i)
        at(i, i) = 1.0;
}

Matrix& Matrix::multiplyBy(const Matrix& m)
{
    // A matrix without storage has nothing to multiply, whatever its sizes say.
    if (!data || !m.data || rows != columns || m.rows != m.columns || columns != m.rows)
        return *this;
    const int n = rows;
    Matrix product(n, n); // m may be this matrix: read both before assigning
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            double sum = 0.0;
            for (int k = 0; k < n; ++k)
                sum += at(i, k) * m.at(k, j);
            product.at(i, j) = sum;
        }
    *this = product;
    return *this;
}

void Matrix::release()
{
    data.reset();
}

} // namespace vexa
