/*
 * Loads the settings file into the inherited in-memory map and writes the whole map back on each
 * change. The constructor calls load(), which reads the file within a size limit, parses it and
 * moves a bad one aside through keepAside(). Later each setter of the base class ends in
 * changed(), which calls persist(): it encodes the map as JSON, writes a temporary file and
 * renames it over the old one. encodeString() and decodeHex() are the two halves of one format and
 * must change together.
 */
#include "engine/services/FileKeyValueStore.h"

#include <fcntl.h>
#include <jansson.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/core/Log.h"

namespace engine {
namespace {

struct JsonDeleter {
  void operator()(json_t* j) const { json_decref(j); }
};
using JsonPtr = std::unique_ptr<json_t, JsonDeleter>;

// Strings that are not valid UTF-8 (a remote file's raw text may be anything) are kept
// byte for byte as {"hex": "..."}; JSON strings cannot carry them.
json_t* encodeString(const std::string& s) {
  // json_stringn returns null for bytes that are not valid UTF-8, which leads to the hex form
  // below.
  if (json_t* j = json_stringn(s.data(), s.size())) return j;
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(s.size() * 2);
  for (unsigned char c : s) {
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  // A single byte 0xff is stored as {"hex": "ff"}; load() tells this from a plain string by the
  // JSON type.
  return json_pack("{s:s#}", "hex", hex.data(), hex.size());
}

// Accepts just what encodeString() writes: an even count of lowercase digits. "4a" gives 4 * 16 +
// 10 = 74, the letter J. After a bad digit, out holds the bytes decoded so far, so use it only
// when the result is true.
bool decodeHex(const char* hex, std::size_t n, std::string& out) {
  if (n % 2) return false;
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  out.clear();
  for (std::size_t i = 0; i < n; i += 2) {
    int hi = nibble(hex[i]), lo = nibble(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out += char(hi * 16 + lo);
  }
  return true;
}

enum class ReadResult { Ok, Missing, Unreadable, TooLarge };

// Reads the file whole unless it is larger than `limit` bytes; `why` says why it is
// unreadable.
ReadResult readWholeFile(const std::string& path, std::size_t limit, std::string& out, std::string& why) {
  // Non-blocking, so that a FIFO put in the file's place cannot stall the start.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    why = std::strerror(error);
    return error == ENOENT ? ReadResult::Missing : ReadResult::Unreadable;
  }
  struct stat info {};
  // Checks the opened descriptor rather than the path, so the file judged is the same one that is
  // read.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    why = S_ISDIR(info.st_mode) ? "a directory" : "not a regular file";
    ::close(fd);
    return ReadResult::Unreadable;
  }
  if (std::uint64_t(info.st_size) > limit) {
    ::close(fd);
    return ReadResult::TooLarge;
  }
  char buf[8192];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = std::strerror(errno);
      ::close(fd);
      return ReadResult::Unreadable;
    }
    if (n == 0) break;
    out.append(buf, std::size_t(n));
    if (out.size() > limit) {  // grew while being read
      ::close(fd);
      return ReadResult::TooLarge;
    }
  }
  ::close(fd);
  return ReadResult::Ok;
}

// lstat does not follow links, so a dangling link still counts as a taken name.
bool exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

// A new file that is really ours: never through a link, never an entry that was there.
// A stale temporary of a killed writer (or a planted link) is removed first.
int createFresh(const std::string& path) {
  // The first pass may find an old entry and remove it; the second then creates the file. If the
  // name is taken on both passes, the caller gets EEXIST.
  for (int attempt = 0; attempt < 2; ++attempt) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0 || errno != EEXIST) return fd;
    if (::unlink(path.c_str()) != 0) return -1;
  }
  errno = EEXIST;
  return -1;
}

bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= std::size_t(n);
  }
  return true;
}

std::string directoryOf(const std::string& path) {
  auto slash = path.rfind('/');
  // "/data/settings.json" gives "/data/" and a bare name gives "."; keeping the slash makes a file
  // in the root give "/" and not an empty path.
  return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

}  // namespace

FileKeyValueStore::FileKeyValueStore(const std::string& writableDir, const std::string& fileName) {
  path_ = writableDir;
  if (!path_.empty() && path_.back() != '/') path_ += '/';
  path_ += fileName;
  load();
}

// A failed write is logged in persist() and the new value stays in memory; the next change tries
// the whole map again.
void FileKeyValueStore::changed() { persist(); }

void FileKeyValueStore::keepAside(const char* kind, const std::string& reason) {
  // Numbered copies, oldest first; when all are taken the oldest goes.
  auto copy = [&](int n) { return path_ + "." + kind + "." + std::to_string(n); };
  int slot = 1;
  while (slot <= kKeptCopies && exists(copy(slot))) ++slot;
  // With five copies kept, copy 1 is deleted, 2 to 5 move down to 1 to 4, and the new one takes 5.
  // Going upwards means each target name has already been vacated.
  if (slot > kKeptCopies) {
    ::unlink(copy(1).c_str());
    for (int n = 2; n <= kKeptCopies; ++n) std::rename(copy(n).c_str(), copy(n - 1).c_str());
    slot = kKeptCopies;
  }
  std::string aside = copy(slot);
  if (std::rename(path_.c_str(), aside.c_str()) == 0) {
    logBadInput("settings file %s is %s (%s); kept as %s, starting empty", path_.c_str(), kind,
                reason.c_str(), aside.c_str());
  } else {
    logBadInput("settings file %s is %s (%s); starting empty (cannot keep it aside: %s)", path_.c_str(), kind,
                reason.c_str(), std::strerror(errno));
  }
}

void FileKeyValueStore::load() {
  std::string text, why;
  switch (readWholeFile(path_, kMaxFileBytes, text, why)) {
    case ReadResult::Missing:
      return;  // first start
    case ReadResult::Unreadable:
      keepAside("unreadable", why);
      return;
    case ReadResult::TooLarge:
      keepAside("corrupt", "larger than " + std::to_string(kMaxFileBytes) + " bytes");
      return;
    case ReadResult::Ok:
      break;
  }
  json_error_t parseError;
  // Strings may hold NUL bytes (a remote text is stored raw), which the writer escapes.
  JsonPtr root(json_loadb(text.data(), text.size(), JSON_ALLOW_NUL, &parseError));
  if (!root) {
    keepAside("corrupt", "line " + std::to_string(parseError.line) + ": " + parseError.text);
    return;
  }
  if (!json_is_object(root.get())) {
    keepAside("corrupt", "not a JSON object");
    return;
  }
  // Fills the map directly, not through the setters, which would trace and rewrite the file for
  // each key.
  auto& values = mutableValues();
  const char* key;
  json_t* value;
  json_object_foreach(root.get(), key, value) {
    if (json_is_boolean(value)) {
      values[key] = bool(json_is_true(value));
    } else if (json_is_integer(value) && json_integer_value(value) >= INT_MIN &&
               json_integer_value(value) <= INT_MAX) {
      // An integer outside the int range, such as 2147483648, matches no branch and ends up as an
      // unsupported value.
      values[key] = int(json_integer_value(value));
    } else if (json_is_string(value)) {
      values[key] = std::string(json_string_value(value), json_string_length(value));
    } else if (json_t* hex = json_object_get(value, "hex"); json_is_object(value) && json_is_string(hex)) {
      std::string bytes;
      if (decodeHex(json_string_value(hex), json_string_length(hex), bytes)) {
        values[key] = bytes;
      } else {
        logBadInput("settings file %s: key \"%s\" holds a broken byte string; ignored", path_.c_str(), key);
      }
    } else {
      logBadInput("settings file %s: key \"%s\" has an unsupported value; ignored", path_.c_str(), key);
    }
  }
}

bool FileKeyValueStore::persist() {
  JsonPtr root(json_object());
  for (const auto& [key, value] : values()) {
    json_t* encoded;
    if (auto* b = std::get_if<bool>(&value))
      encoded = json_boolean(*b);
    else if (auto* i = std::get_if<int>(&value))
      encoded = json_integer(*i);
    else
      encoded = encodeString(std::get<std::string>(value));
    // This call takes over the reference to encoded, so only root needs releasing.
    json_object_setn_new_nocheck(root.get(), key.data(), key.size(), encoded);
  }
  std::unique_ptr<char, decltype(&std::free)> text(
      json_dumps(root.get(), JSON_INDENT(1) | JSON_SORT_KEYS | JSON_ENSURE_ASCII), &std::free);
  if (!text) {
    logError("settings file %s: cannot serialise the store", path_.c_str());
    return false;
  }
  std::string tmp = path_ + ".tmp";
  int fd = createFresh(tmp);
  if (fd < 0) {
    logError("settings file %s: cannot write %s: %s", path_.c_str(), tmp.c_str(), std::strerror(errno));
    return false;
  }
  std::size_t size = std::strlen(text.get());
  bool ok = writeAll(fd, text.get(), size) && writeAll(fd, "\n", 1) && ::fsync(fd) == 0;
  // Saved at once, since close() may overwrite errno with its own error.
  int writeErrno = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    writeErrno = errno;
  }
  // The rename is tried only when the data was written, synced and closed without error; otherwise
  // the old file stays untouched.
  if (!ok || std::rename(tmp.c_str(), path_.c_str()) != 0) {
    if (ok) writeErrno = errno;
    logError("settings file %s: write failed: %s", path_.c_str(), std::strerror(writeErrno));
    ::unlink(tmp.c_str());
    return false;
  }
  // Make the rename itself durable.
  int dirFd = ::open(directoryOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A directory that cannot be opened or synced does not count as a failure, as the new file is
  // already in place.
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

}  // namespace engine
