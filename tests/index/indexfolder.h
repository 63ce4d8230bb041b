#pragma once
// A fixture whose tests each have a new folder of their own for index files,
// removed with everything in it once the test is over.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace vxpfixture {

class IndexFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char folder[] = "/tmp/vxp-index-test-XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        m_folder = folder;
    }
    void TearDown() override
    {
        if (!m_folder.empty())
            std::filesystem::remove_all(m_folder);
    }

    std::string m_folder;
};

} // namespace vxpfixture
