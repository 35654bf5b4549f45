#pragma once
// Whole folders on the host, for the private folders of a DOSBox run:
// taken apart and copied without ever following a link out of them.

#include <string>
#include <string_view>
#include <vector>

// The names in a host folder, without "." and ".."; empty when it cannot be read.
// Only those that begin with `prefix`, when one is given: a folder as full
// as /tmp is passed over without a string made for every name in it.
std::vector<std::string> hostFolderNames(const std::string& hostFolder,
                                         std::string_view prefix = {});

// Removes the folder and everything in it. A link inside is removed as a
// link: what it points at is never touched.
void removeHostTree(const std::string& hostPath);

// Copies an ordinary file, or a folder with its ordinary files and folders,
// to a target that does not exist yet. Links and other kinds of entry are
// left out. False when a file or folder could not be copied.
bool copyHostTree(const std::string& source, const std::string& target);
