/*
 * Checks that an i/o failure given no message text reports "i/o error".
 */
#include "zorva/errors/ErrorInfo.h"
#include "zorva/errors/Exception.h"

#include "platform/core/last_error.h"

#include <gtest/gtest.h>

#include <fcntl.h>

namespace {

TEST(Exception, Placeholder) { EXPECT_STREQ(zorva::io::Failure("").what(), "i/o error"); }

} // namespace
