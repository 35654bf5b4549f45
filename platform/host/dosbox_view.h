#pragma once
// What DOSBox mounts for one run of a DOS tool: for each drive on which a
// path KOLVE hands the tool lies, a private folder in which that path goes
// by KOLVE's own 8.3 names, so that DOSBox's own short names never decide
// which file a tool opens.

#include <string>
#include <string_view>
#include <vector>

#include "platform/host/view_replay.h"
#include "platform/host/view_snapshot.h"

// Made for one run. Its folders are real folders holding a link per host
// entry, and what the view held is written into it. When the tool has
// ended, what it did there (files written, made, deleted, renamed, folders
// made and removed) is done to the host folders, and the view goes. A view
// that a launcher killed meanwhile left behind is carried back the same
// way by the next launch, once no process (the DOSBox it started) holds it.
class DosBoxView {
  public:
    // The tool's folder, the current folder and the folders of the held
    // images are mirrored whole, and the folders below them as far as a
    // budget of entries allows; the held images stand for the files they
    // were held on while those are still there.
    DosBoxView(std::string_view program, std::string_view currentDirectory);
    ~DosBoxView();
    DosBoxView(const DosBoxView&) = delete;
    DosBoxView& operator=(const DosBoxView&) = delete;

    // What to mount, in the form of KOLVE_DRIVES: a drive with a view at its
    // view, every other at its own folder. Empty when no view could be made.
    const std::string& driveMap() const { return driveMap_; }
    // The view's own folder, where the run's other private files go too.
    const std::string& root() const { return root_; }
    // Why no view could be made (an errno), or 0.
    int error() const { return error_; }
    // Views left behind earlier and carried back now, with this one's.
    const std::vector<KeptWrite>& leftoverWrites() const { return leftovers_; }

    // After the tool: carries the view back and takes it apart. A view that
    // a process the tool started still holds is left for a later launch.
    std::vector<KeptWrite> finish();
    // True when finish left the view because it is still in use.
    bool leftInUse() const { return leftInUse_; }

  private:
    bool build(std::string_view program, std::string_view currentDirectory);

    std::string root_;
    std::string driveMap_;
    ViewSnapshot snapshot_;
    int ownLock_ = -1;  // held by this launcher alone, for the view's life
    int useLock_ = -1;  // inherited by the tool and whatever it starts
    int error_ = 0;
    bool finished_ = false;
    bool leftInUse_ = false;
    std::vector<KeptWrite> leftovers_;
};

// Whether a host folder can be written into a DOSBox mount line as it is:
// DOSBox cannot quote a quote, and a control character could end the line
// or be taken apart by the batch reader. A '%' is doubled like any other.
bool canBeMounted(std::string_view folder);

// Where the run's private folders go: TMPDIR, unless it is unset or its
// name cannot be written into a DOSBox configuration line; then /tmp.
std::string privateFolderBase();

// Carries back every view under `base` that its launcher left behind and
// that no process holds any more.
std::vector<KeptWrite> carryBackLeftoverViews(const std::string& base);
