#pragma once
// Answering the attribute filter of a query from a data set's attribute
// index file, for the data sets that keep one next to their data (.kai).
//
// The filter plans and searches the index itself; what the data set adds
// is its row reader, used only when the filter's answer is not exact, so
// that an exact answer reads no row at all and a partial one reads the rows
// of its candidates only.

#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

#include "kcp/kref.h"

class KAttributeFilter;
class KData;
class KFeatureDataSet;

// The values of a record in field order; none when it cannot be read.
using KIndexRowReader = std::function<std::optional<std::vector<KRef<KData>>>(int record)>;

// Why an index that could be used gave no answer.
enum class KIndexSearchProblem { None, Damaged, Disagrees };

// Appends to records the records 0 to recordCount - 1 that the filter
// finds through the open index file, in the order the filter lists them:
// its candidates, each tested on its row (evaluateRow). The file is not
// trusted to match its table: a candidate of an exact plan whose row fails
// the filter shows that the file describes another table. False, with
// nothing appended, when the filter cannot use the index, its search met
// damage in the file or the table disagreed with it (problem says which);
// the data set scans its table instead.
bool KSearchAttributeIndex(FILE* indexFile, const KFeatureDataSet& dataSet,
                           const KAttributeFilter& filter, int recordCount,
                           const KIndexRowReader& readRow, std::vector<int>& records,
                           KIndexSearchProblem* problem = nullptr);
