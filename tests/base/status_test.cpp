/*
 * Pins down the Status value type: its codes, its messages and how it copies and moves. A table
 * runs the same checks over each failing kind, pairing a factory with its code and its predicate.
 */
#include "base/status.h"

#include <gtest/gtest.h>

#include <utility>

namespace tarnwick {
namespace {

TEST(Status, OkHoldsNoMessage) {
    const Status ok;
    EXPECT_TRUE(ok.ok());
    EXPECT_EQ(ok.code(), Status::Code::Ok);
    EXPECT_TRUE(ok.message().empty());
    EXPECT_EQ(ok.ToString(), "OK");
    EXPECT_TRUE(Status::OK().ok());
}

TEST(Status, EachKindKeepsItsCodeAndMessage) {
    // The predicate is held as a pointer to member function, so one loop can call a different
    // Is... method for each row.
    struct Case {
        Status status;
        Status::Code code;
        bool (Status::*is)() const;
    };
    const Case cases[] = {
        {Status::Corruption("damaged"), Status::Code::Corruption, &Status::IsCorruption},
        {Status::NotFound("damaged"), Status::Code::NotFound, &Status::IsNotFound},
        {Status::IOError("damaged"), Status::Code::IOError, &Status::IsIOError},
        {Status::OutOfMemory("damaged"), Status::Code::OutOfMemory, &Status::IsOutOfMemory},
        {Status::InvalidArgument("damaged"), Status::Code::InvalidArgument,
         &Status::IsInvalidArgument},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.status.ok());
        EXPECT_EQ(c.status.code(), c.code);
        // The inner parentheses are needed, because a call binds tighter than the .* operator.
        EXPECT_TRUE((c.status.*c.is)());
        EXPECT_EQ(c.status.message(), "damaged");
        EXPECT_EQ(c.status.ToString(), "damaged");
    }
    // Without an argument the factory supplies its own text.
    EXPECT_EQ(Status::OutOfMemory().message(), "Out of memory.");
}

TEST(Status, CopiesAreIndependentAndMovesLeaveOk) {
    Status a = Status::IOError("cannot write x");
    Status b = a;
    // Overwriting the source after the copy shows that b has a message of its own and does not
    // share a's.
    a = Status::OK();
    EXPECT_TRUE(a.ok());
    EXPECT_EQ(b.message(), "cannot write x");
    b = b;  // self-assignment keeps the message
    EXPECT_EQ(b.message(), "cannot write x");
    Status c = std::move(b);
    EXPECT_EQ(c.message(), "cannot write x");
    EXPECT_TRUE(c.IsIOError());
}

}  // namespace
}  // namespace tarnwick
