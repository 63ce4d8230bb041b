#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "vexa/matrix.h"

namespace {

using vexa::Matrix;

Matrix make(int rows, int columns, const std::vector<double>& values)
{
    Matrix m(rows, columns);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j)
            m.at(i, j) = values[static_cast<std::size_t>(i * columns + j)];
    return m;
}

void expectMatrix(const Matrix& m, int rows, int columns, const std::vector<double>& values, const char* name)
{
    ASSERT_NE(m.data, nullptr) << name;
    ASSERT_EQ(m.rows, rows) << name;
    ASSERT_EQ(m.columns, columns) << name;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j)
            EXPECT_DOUBLE_EQ(m.at(i, j), values[static_cast<std::size_t>(i * columns + j)])
                << name << " at (" << i << ", " << j << ")";
}

TEST(Matrix, AllocateGivesZerosOrKeepsNoStorage)
{
    struct Case {
        const char* name;
        int rows, columns;
        bool storage;
        int expectRows, expectColumns; // the old sizes 5 x 7 stay without storage
    };
    const Case cases[] = {
        {"2 x 2", 2, 2, true, 2, 2},
        {"3 x 1", 3, 1, true, 3, 1},
        {"1 x 3", 1, 3, true, 1, 3},
        {"0 rows", 0, 3, false, 5, 7},
        {"0 columns", 3, 0, false, 5, 7},
        {"negative rows", -2, 3, false, 5, 7},
        {"both negative", -2, -3, false, 5, 7},
    };
    for (const Case& c : cases) {
        Matrix m(5, 7);
        m.at(4, 6) = 9.0;
        m.allocate(c.rows, c.columns);
        EXPECT_EQ(m.rows, c.expectRows) << c.name;
        EXPECT_EQ(m.columns, c.expectColumns) << c.name;
        if (!c.storage) {
            EXPECT_EQ(m.data, nullptr) << c.name;
            continue;
        }
        expectMatrix(m, c.rows, c.columns, std::vector<double>(std::size_t(c.rows * c.columns), 0.0), c.name);
    }
}

TEST(Matrix, AllocateRefusesMoreThan32BitsOfBytes)
{
    Matrix m(2, 2);
    // 70000 x 70000 doubles is about 39 GB: far beyond 32-bit byte counts.
    EXPECT_THROW(m.allocate(70000, 70000), std::bad_alloc);
    EXPECT_EQ(m.data, nullptr);
}

TEST(Matrix, SetIdentity)
{
    Matrix m(3, 1);
    m.setIdentity(2);
    expectMatrix(m, 2, 2, {1, 0, 0, 1}, "identity 2");
    m.setIdentity(3);
    expectMatrix(m, 3, 3, {1, 0, 0, 0, 1, 0, 0, 0, 1}, "identity 3");
    m.setIdentity(0);
    EXPECT_EQ(m.data, nullptr);
    EXPECT_EQ(m.rows, 3);
    EXPECT_EQ(m.columns, 3);
}

TEST(Matrix, MultiplyByFormsTheProductOnlyForEqualSquares)
{
    struct Case {
        const char* name;
        Matrix a, b;
        std::vector<double> expected; // empty: a stays as it was
    };
    Matrix released(2, 2);
    released.release();
    const Case cases[] = {
        {"2 x 2", make(2, 2, {1, 2, 3, 4}), make(2, 2, {5, 6, 7, 8}), {19, 22, 43, 50}},
        {"order matters", make(2, 2, {5, 6, 7, 8}), make(2, 2, {1, 2, 3, 4}), {23, 34, 31, 46}},
        {"3 x 3",
         make(3, 3, {1, 0, 2, 0, 1, 0, -1, 0, 1}),
         make(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}),
         {15, 18, 21, 4, 5, 6, 6, 6, 6}},
        {"2 x 2 by 3 x 3", make(2, 2, {1, 2, 3, 4}), make(3, 3, {1, 0, 0, 0, 1, 0, 0, 0, 1}), {}},
        {"2 x 2 by 2 x 1", make(2, 2, {1, 2, 3, 4}), make(2, 1, {1, 1}), {}},
        {"by a matrix without storage", make(2, 2, {1, 2, 3, 4}), released, {}},
    };
    for (const Case& c : cases) {
        Matrix a = c.a;
        a.multiplyBy(c.b);
        if (c.expected.empty())
            expectMatrix(a, c.a.rows, c.a.columns,
                         std::vector<double>(c.a.data.get(), c.a.data.get() + c.a.rows * c.a.columns),
                         c.name);
        else
            expectMatrix(a, c.a.rows, c.a.columns, c.expected, c.name);
    }
}

TEST(Matrix, MultiplyByNonSquareOrEmptyChangesNothing)
{
    Matrix column = make(3, 1, {1, 2, 3});
    column.multiplyBy(column);
    expectMatrix(column, 3, 1, {1, 2, 3}, "3 x 1 by itself");

    Matrix empty(2, 2);
    empty.release();
    empty.multiplyBy(make(2, 2, {1, 2, 3, 4}));
    EXPECT_EQ(empty.data, nullptr);
}

TEST(Matrix, MultiplyByItselfGivesTheSquare)
{
    Matrix m = make(2, 2, {1, 2, 3, 4});
    m.multiplyBy(m);
    expectMatrix(m, 2, 2, {7, 10, 15, 22}, "square");
}

TEST(Matrix, CopiesAreDeep)
{
    const Matrix source = make(2, 2, {1, 2, 3, 4});
    Matrix copy(source);
    Matrix assigned(3, 3);
    assigned = source;
    copy.at(0, 0) = 100;
    assigned.at(1, 1) = 200;
    expectMatrix(source, 2, 2, {1, 2, 3, 4}, "source");
    expectMatrix(copy, 2, 2, {100, 2, 3, 4}, "copy");
    expectMatrix(assigned, 2, 2, {1, 2, 3, 200}, "assigned");
}

TEST(Matrix, CopyOfMatrixWithoutStorageTakesItsSizes)
{
    Matrix source(1, 3);
    source.release();
    Matrix target(2, 2);
    target = source;
    EXPECT_EQ(target.data, nullptr);
    EXPECT_EQ(target.rows, 1);
    EXPECT_EQ(target.columns, 3);
}

TEST(Matrix, SelfAssignmentKeepsTheValues)
{
    Matrix m = make(2, 2, {1, 2, 3, 4});
    Matrix& alias = m;
    m = alias;
    expectMatrix(m, 2, 2, {1, 2, 3, 4}, "self");
}

TEST(Matrix, ReleaseKeepsTheSizes)
{
    Matrix m(3, 1);
    m.release();
    EXPECT_EQ(m.data, nullptr);
    EXPECT_EQ(m.rows, 3);
    EXPECT_EQ(m.columns, 1);
    const Matrix none;
    EXPECT_EQ(none.data, nullptr);
    EXPECT_EQ(none.rows, 0);
    EXPECT_EQ(none.columns, 0);
}

} // namespace
