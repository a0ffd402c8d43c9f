// The adopt form: a pointer that takes over the reference a new record comes with.
#include <gtest/gtest.h>

#include "engine/base/Ref.h"

using engine::Ref;
using engine::RefPtr;

namespace {

// Reports its own destruction through a flag the test owns, so the flag must outlive the record.
// The checks read the flag because a destroyed record can no longer be asked for its count.
class Record : public Ref {
public:
    explicit Record(bool* gone) : gone_(gone) {}
    ~Record() override { *gone_ = true; }

private:
    bool* gone_;
};

}  // namespace

TEST(RefPtrTest, AdoptTakesOverTheReferenceAndReleasesItOnce) {
    bool gone = false;
    Record* record = new Record(&gone);
    {
        auto held = engine::adoptRef(record);
        EXPECT_EQ(record->getReferenceCount(), 1u);  // no reference added
        {
            RefPtr<Record> copy = held;
            EXPECT_EQ(record->getReferenceCount(), 2u);
        }
        // Moving hands over the one reference: the count goes back to 1, not 2, and held is left
        // empty, so only moved releases at the closing brace.
        RefPtr<Record> moved = std::move(held);
        EXPECT_FALSE(held);
        EXPECT_EQ(moved.get(), record);
        EXPECT_EQ(record->getReferenceCount(), 1u);
        EXPECT_FALSE(gone);
    }
    EXPECT_TRUE(gone);
}

TEST(RefPtrTest, AdoptingNothingIsEmptyAndTheRetainingFormStillAddsOne) {
    EXPECT_FALSE(RefPtr<Record>::adopt(nullptr));

    bool gone = false;
    Record* record = new Record(&gone);
    {
        RefPtr<Record> retained(record);
        EXPECT_EQ(record->getReferenceCount(), 2u);
        // Drops the count from 2 to 1; the end of the scope then drops the last reference and
        // destroys the record.
        record->release();  // the creator's own reference
    }
    EXPECT_TRUE(gone);
}
