#include "platform/dospath/dos_path.h"

namespace dospath {

bool parseDriveMap(std::string_view, DriveMap&, std::string&) { return true; }
std::string formatDriveMap(const DriveMap&) { return {}; }
std::vector<DosName> dosNamesOf(const std::string&) { return {}; }
std::string dosToHost(const DriveMap&, std::string_view) { return {}; }
std::string hostToDos(const DriveMap&, std::string_view) { return {}; }

}  // namespace dospath
