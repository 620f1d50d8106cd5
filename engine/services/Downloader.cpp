/*
 * Settles a finished download by letting the unit's check judge the file and then renaming it into
 * place, which the check prevents by returning a non-empty text.
 */
#include "engine/services/Downloader.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace engine {

std::string Downloader::placeFetchedFile(const DownloadUnit& unit, const std::string& fetchedPath,
                                         const std::string& finalPath, bool& refused) {
  refused = false;
  std::string error;
  if (unit.check) {
    error = unit.check(fetchedPath);
    refused = !error.empty();
  }
  if (error.empty() && std::rename(fetchedPath.c_str(), finalPath.c_str()) != 0) {
    error = std::string("cannot move the file into place: ") + std::strerror(errno);
  }
  // error is already built here, so the unlink calls cannot change the errno it reports.
  if (!error.empty()) {
    ::unlink(fetchedPath.c_str());
    ::unlink(finalPath.c_str());
  }
  return error;
}

}  // namespace engine
