#pragma once
// How a long index build tells its caller how far it has come: the records
// read so far and the number of records. Answering false stops the build.

#include <functional>

using KIndexProgress = std::function<bool(int done, int total)>;
