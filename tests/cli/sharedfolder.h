#pragma once
// A suite of tests that share one folder of project files, written once
// before the first of them and removed after the last.

#include <gtest/gtest.h>

namespace clitest {

template <class Folder>
class SharedFolderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { folder = new Folder; }
    static void TearDownTestSuite()
    {
        delete folder;
        folder = nullptr;
    }
    static inline Folder* folder = nullptr;
};

} // namespace clitest
