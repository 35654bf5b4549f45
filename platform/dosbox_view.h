#pragma once
// What DOSBox mounts for one run of a DOS tool: for each drive on which a
// path KOLVE hands the tool lies, a private folder in which that path goes
// by KOLVE's own 8.3 names, so that DOSBox's own short names never decide
// which file a tool opens.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Made for one run and gone afterwards; a folder left behind by a launcher
// that ended without removing it (its process id is in the name) goes the
// next time a view is made. Files the tool created in the view's folders are
// carried to the host folders they stand for.
class DosBoxView {
  public:
    // The tool's folder, the current folder and the folders of the held
    // images are mirrored whole; the held images stand for the files they
    // were held on (or are missing when those are gone).
    DosBoxView(std::string_view program, std::string_view currentDirectory);
    ~DosBoxView();
    DosBoxView(const DosBoxView&) = delete;
    DosBoxView& operator=(const DosBoxView&) = delete;

    // What to mount, in the form of KOLVE_DRIVES: a drive with a view at its
    // view, every other at its own folder. Empty when no view could be made.
    const std::string& driveMap() const { return driveMap_; }

  private:
    std::string root_;
    std::string driveMap_;
    std::vector<std::pair<std::string, std::string>> folders_;  // view folder, host folder
};

// Removes the view folders under `base` whose launcher is no longer running.
void removeLeftoverViews(const std::string& base);
