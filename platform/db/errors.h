// Errors of the SQL translation layer.
#pragma once

#include "platform/rtl/exceptions.h"

namespace db {

// Text the Oracle dialect translator cannot take: an unterminated string,
// quoted name or comment, unbalanced parentheses, a block it cannot parse,
// or a construct it refuses. The message says what and where; it never
// repeats the text of a SET ROLE statement (it carries a password).
class SqlError : public rtl::EDatabaseError {
 public:
  using rtl::EDatabaseError::EDatabaseError;
};

}  // namespace db
