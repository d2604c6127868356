#pragma once
// Reading a where clause into a KFieldFilter:
//
//   clause    := condition { OR condition }... with AND binding first
//   condition := FIELD op VALUE | ( clause )
//   op        := = | < | > | <= | >= | <> | LIKE
//   VALUE     := a number (-12, 3.5) or a text in single quotes ('O''Hara')
//
// AND, OR and LIKE are read without regard to case. A field name is a run
// of letters, digits, underscores and non-ASCII bytes. LIKE takes a text.
// A chain of AND (or OR) becomes a balanced tree; parentheses nest at most
// 64 deep and so does the tree, so no clause can exhaust the stack.

#include <memory>
#include <string>

#include "data/index/field_filter.h"

// The filter of the clause, or null with a message in error saying what is
// wrong and where.
std::unique_ptr<KFieldFilter> KParseWhereClause(const char* text, std::string& error);
