#include "engine/services/FileKeyValueStore.h"

#include <fcntl.h>
#include <jansson.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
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
  if (json_t* j = json_stringn(s.data(), s.size())) return j;
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(s.size() * 2);
  for (unsigned char c : s) {
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  return json_pack("{s:s#}", "hex", hex.data(), hex.size());
}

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

bool readWholeFile(const std::string& path, std::string& out, int& error) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = errno;
    return false;
  }
  char buf[8192];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  bool ok = !std::ferror(f);
  if (!ok) error = errno ? errno : EIO;
  std::fclose(f);
  return ok;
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
  return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

}  // namespace

FileKeyValueStore::FileKeyValueStore(const std::string& writableDir, const std::string& fileName) {
  path_ = writableDir;
  if (!path_.empty() && path_.back() != '/') path_ += '/';
  path_ += fileName;
  load();
}

void FileKeyValueStore::changed() { persist(); }

void FileKeyValueStore::setCorruptFileAside(const char* reason) {
  std::string aside = path_ + ".corrupt";
  if (std::rename(path_.c_str(), aside.c_str()) == 0) {
    logBadInput("settings file %s %s; kept as %s, starting empty", path_.c_str(), reason, aside.c_str());
  } else {
    logBadInput("settings file %s %s; starting empty (cannot keep it aside: %s)", path_.c_str(), reason,
                std::strerror(errno));
  }
}

void FileKeyValueStore::load() {
  std::string text;
  int error = 0;
  if (!readWholeFile(path_, text, error)) {
    if (error == ENOENT) return;  // first start
    std::string reason = std::string("is unreadable (") + std::strerror(error) + ")";
    setCorruptFileAside(reason.c_str());
    return;
  }
  json_error_t parseError;
  JsonPtr root(json_loadb(text.data(), text.size(), 0, &parseError));
  if (!root || !json_is_object(root.get())) {
    char reason[256];
    if (!root) {
      std::snprintf(reason, sizeof reason, "is corrupt (line %d: %s)", parseError.line, parseError.text);
    } else {
      std::snprintf(reason, sizeof reason, "is corrupt (not a JSON object)");
    }
    setCorruptFileAside(reason);
    return;
  }
  auto& values = mutableValues();
  const char* key;
  json_t* value;
  json_object_foreach(root.get(), key, value) {
    if (json_is_boolean(value)) {
      values[key] = bool(json_is_true(value));
    } else if (json_is_integer(value) && json_integer_value(value) >= INT_MIN &&
               json_integer_value(value) <= INT_MAX) {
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
    json_object_setn_new_nocheck(root.get(), key.data(), key.size(), encoded);
  }
  std::unique_ptr<char, decltype(&std::free)> text(
      json_dumps(root.get(), JSON_INDENT(1) | JSON_SORT_KEYS | JSON_ENSURE_ASCII), &std::free);
  if (!text) {
    logError("settings file %s: cannot serialise the store", path_.c_str());
    return false;
  }
  std::string tmp = path_ + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    logError("settings file %s: cannot write %s: %s", path_.c_str(), tmp.c_str(), std::strerror(errno));
    return false;
  }
  std::size_t size = std::strlen(text.get());
  bool ok = writeAll(fd, text.get(), size) && writeAll(fd, "\n", 1) && ::fsync(fd) == 0;
  int writeErrno = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    writeErrno = errno;
  }
  if (!ok || std::rename(tmp.c_str(), path_.c_str()) != 0) {
    if (ok) writeErrno = errno;
    logError("settings file %s: write failed: %s", path_.c_str(), std::strerror(writeErrno));
    ::unlink(tmp.c_str());
    return false;
  }
  // Make the rename itself durable.
  int dirFd = ::open(directoryOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

}  // namespace engine
