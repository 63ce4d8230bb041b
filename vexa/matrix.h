#pragma once

#include <memory>

namespace vexa {

// Small dense matrix of doubles, row-major. 2x2 for ray transfer; 3x3, 3x1
// and 1x3 for alignments and zones. Either without storage (data null) or
// holding exactly rows x columns values.
class Matrix {
public:
    Matrix() = default;
    Matrix(int rows, int columns);
    Matrix(const Matrix& other);
    Matrix& operator=(const Matrix& other);

    // Frees the storage; then, if rows x columns > 0, takes the sizes and
    // new storage of zeros. Otherwise keeps no storage and the old sizes.
    void allocate(int rows, int columns);
    // Frees the storage; for n > 0 becomes the n x n identity.
    void setIdentity(int n);
    // this = this x m, only when both are square of the same size; the
    // argument may be this matrix itself. Otherwise nothing changes.
    Matrix& multiplyBy(const Matrix& m);
    // Frees the storage; the sizes stay.
    void release();

    // Element (i, j); the matrix must have storage and i, j be in range.
    double& at(int i, int j) { return data[i * columns + j]; }
    double at(int i, int j) const { return data[i * columns + j]; }

    int columns = 0;                // number of columns, also the row stride of data
    int rows = 0;                   // number of rows
    std::unique_ptr<double[]> data; // rows x columns values, or null
};

} // namespace vexa
