#pragma once
// The test installation opened, with its contact and profile stores on its connection.
#include "InstallationFixture.h"
#include "storage/udmBooks.h"
#include "storage/udmProfiles.h"

#include <memory>

namespace corvane::test {

class BookStoresFixture : public InstallationFixture {
protected:
    void SetUp() override
    {
        InstallationFixture::SetUp();
        ASSERT_TRUE(open());
        books = std::make_unique<TdmBooks>(db());
        profiles = std::make_unique<TdmProfiles>(db());
    }
    void TearDown() override
    {
        books.reset();
        profiles.reset();
    }
    std::unique_ptr<TdmBooks> books;
    std::unique_ptr<TdmProfiles> profiles;
};

} // namespace corvane::test
