#pragma once
// Between the two halves of the listings: the reader of one directory and
// the cache in front of it.

#include <memory>
#include <string>

#include "platform/dospath/dos_path.h"

namespace dospath {

// One pass over the directory: every entry with its 8.3 name, and with
// `statuses` its status; null when it cannot be read, or its read fails
// part way.
std::shared_ptr<Listing> readListing(const std::string& hostDirectory,
                                     ListedStatuses* statuses = nullptr);

}  // namespace dospath
