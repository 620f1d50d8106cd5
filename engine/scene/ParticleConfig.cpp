/*
 * Turns the text of an XML property list into a checked ParticleConfig. PlistReader flattens the
 * top-level dictionary into a map of strings, Fields converts entries into typed members, and
 * parseParticlePlist runs the two and then checks ranges and choices. Absent keys leave the
 * config's defaults in place. Malformed markup, a bad number or an unknown emitter type rejects
 * the file, while an unacceptable texture name or particle count is logged and corrected.
 */
#include "engine/scene/ParticleConfig.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <map>

#include "engine/core/Log.h"
#include "engine/services/FileUtils.h"

namespace engine {
namespace {

constexpr int kMaxParticlesCap = 10000;  // bounds memory for any file

// A scalar of the top-level dictionary, with the line it was written on.
struct PlistValue {
  // Holds the decoded text, "true" or "false" for a boolean, and stays empty for a skipped
  // container, so asking for a container as a number is an error.
  std::string text;
  bool isBool = false;
  int line = 0;
};

// Reads the top-level <dict> of an XML plist into key -> scalar. Nested dictionaries and
// arrays are skipped whole. Errors carry the line where the reader stopped.
class PlistReader {
 public:
  explicit PlistReader(const std::string& text) : s_(text) {}

  // Accepts a <dict> with or without a <plist> around it, then alternates key and value until
  // </dict>; what follows is not read.
  bool read(std::map<std::string, PlistValue>& out) {
    if (!skipProlog()) return false;
    std::string tag;
    if (!readOpenTag(tag)) return false;
    if (tag == "plist") {
      skipSpace();
      if (!readOpenTag(tag)) return false;
    }
    if (tag != "dict") return fail("expected <dict>, found <" + tag + ">");
    while (true) {
      // The result can be ignored: on unterminated markup the reader has moved to the end, so the
      // next check fails, and fail() keeps the first message.
      skipMisc();
      if (atEnd()) return fail("unexpected end of file inside <dict>");
      if (peekClose("dict")) break;
      if (!readOpenTag(tag)) return false;
      if (tag != "key") return fail("expected <key>, found <" + tag + ">");
      std::string key;
      if (!readText("key", key)) return false;
      skipMisc();
      PlistValue value;
      value.line = line_;
      if (!readValue(value)) return false;
      // A repeated key replaces the earlier value.
      out[key] = value;
    }
    return true;
  }

  const std::string& error() const { return error_; }
  int line() const { return line_; }

 private:
  bool atEnd() const { return pos_ >= s_.size(); }

  // The one place that moves pos_, which keeps line_ in step with it and pos_ within the text.
  // Changing pos_ elsewhere would make the reported lines wrong.
  void advance(std::size_t n) {
    for (std::size_t i = 0; i < n && pos_ < s_.size(); ++i)
      if (s_[pos_++] == '\n') ++line_;
  }

  bool fail(const std::string& message) {
    // The first error is kept, since later ones are usually its consequences.
    if (error_.empty()) error_ = message;
    return false;
  }

  void skipSpace() {
    while (!atEnd() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\r' || s_[pos_] == '\n'))
      advance(1);
  }

  bool startsWith(const char* p) const { return s_.compare(pos_, std::char_traits<char>::length(p), p) == 0; }

  // Skips blanks, comments, processing instructions and declarations.
  bool skipMisc() {
    while (true) {
      skipSpace();
      const char* end = nullptr;
      if (startsWith("<!--"))
        end = "-->";
      else if (startsWith("<?"))
        end = "?>";
      else if (startsWith("<!"))
        end = ">";
      else
        return true;
      // Searches past the two opening characters, so the '?' of "<?" cannot also serve as part of
      // the closing "?>".
      std::size_t at = s_.find(end, pos_ + 2);
      if (at == std::string::npos) {
        advance(s_.size() - pos_);
        return fail("unterminated markup");
      }
      advance(at + std::char_traits<char>::length(end) - pos_);
    }
  }

  bool skipProlog() { return skipMisc() && !atEnd() ? true : fail("empty document"); }

  // Reads "<name ...>" or "<name/>"; selfClosed_ tells which.
  bool readOpenTag(std::string& name) {
    skipMisc();
    if (atEnd() || s_[pos_] != '<') return fail("expected a tag");
    std::size_t close = s_.find('>', pos_);
    if (close == std::string::npos) return fail("unterminated tag");
    // Takes what lies between the brackets: plist version="1.0" is cut at the blank to "plist",
    // and "real/" loses its slash and sets selfClosed_.
    std::string inner = s_.substr(pos_ + 1, close - pos_ - 1);
    advance(close + 1 - pos_);
    selfClosed_ = !inner.empty() && inner.back() == '/';
    if (selfClosed_) inner.pop_back();
    std::size_t sp = inner.find_first_of(" \t\r\n");
    name = inner.substr(0, sp);
    if (name.empty() || name[0] == '/') return fail("unexpected closing tag");
    return true;
  }

  // Consumes the closing tag when it matches, despite the name; on a mismatch the position stays
  // put.
  bool peekClose(const char* name) {
    std::string close = std::string("</") + name;
    if (!startsWith(close.c_str())) return false;
    std::size_t end = s_.find('>', pos_);
    advance((end == std::string::npos ? s_.size() : end + 1) - pos_);
    return true;
  }

  // Text up to the closing tag, entities decoded.
  bool readText(const std::string& name, std::string& out) {
    if (selfClosed_) {
      out.clear();
      return true;
    }
    std::size_t end = s_.find('<', pos_);
    if (end == std::string::npos) return fail("unterminated <" + name + ">");
    out = decode(s_.substr(pos_, end - pos_));
    advance(end - pos_);
    std::string close = "</" + name + ">";
    if (!startsWith(close.c_str())) return fail("expected " + close);
    advance(close.size());
    return true;
  }

  bool readValue(PlistValue& value) {
    std::string tag;
    if (!readOpenTag(tag)) return false;
    if (tag == "true" || tag == "false") {
      value.isBool = true;
      value.text = tag;
      // Both <true/> and <true></true> are accepted.
      if (!selfClosed_) {
        skipSpace();
        if (!peekClose(tag.c_str())) return fail("expected </" + tag + ">");
      }
      return true;
    }
    if (tag == "string" || tag == "real" || tag == "integer" || tag == "data" || tag == "date")
      return readText(tag, value.text);
    if (tag == "dict" || tag == "array") return skipContainer(tag);
    return fail("unknown value tag <" + tag + ">");
  }

  // Counts nesting of the container's own tag alone: for <dict><dict></dict></dict>, depth goes 1,
  // 2, 1, 0. Other elements are stepped over without checking that they are balanced.
  bool skipContainer(const std::string& tag) {
    if (selfClosed_) return true;
    int depth = 1;
    while (depth > 0) {
      std::size_t lt = s_.find('<', pos_);
      if (lt == std::string::npos) {
        advance(s_.size() - pos_);
        return fail("unterminated <" + tag + ">");
      }
      advance(lt - pos_);
      // Skipped as a unit so that tags inside a comment do not change the depth.
      if (startsWith("<!--") || startsWith("<?") || startsWith("<!")) {
        if (!skipMisc()) return false;
        continue;
      }
      std::size_t gt = s_.find('>', pos_);
      if (gt == std::string::npos) return fail("unterminated tag");
      std::string inner = s_.substr(pos_ + 1, gt - pos_ - 1);
      advance(gt + 1 - pos_);
      if (inner.empty()) continue;
      if (inner[0] == '/') {
        if (inner.compare(1, tag.size(), tag) == 0) --depth;
      } else if (inner.back() != '/' && inner.compare(0, tag.size(), tag) == 0) {
        ++depth;
      }
    }
    return true;
  }

  // Decodes in a single pass, so "&amp;lt;" becomes "&lt;" and is not decoded again. An
  // unrecognised entity stays as written.
  static std::string decode(const std::string& in) {
    std::string out;
    for (std::size_t i = 0; i < in.size(); ++i) {
      if (in[i] != '&') {
        out += in[i];
        continue;
      }
      static const std::pair<const char*, char> kEntities[] = {
          {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
      bool matched = false;
      for (const auto& [name, ch] : kEntities) {
        std::size_t n = std::char_traits<char>::length(name);
        if (in.compare(i, n, name) == 0) {
          out += ch;
          // The loop's own ++i steps over the entity's last character.
          i += n - 1;
          matched = true;
          break;
        }
      }
      if (!matched) out += '&';
    }
    return out;
  }

  const std::string& s_;
  std::size_t pos_ = 0;
  int line_ = 1;
  bool selfClosed_ = false;
  std::string error_;
};

// Typed access to the dictionary; a value that is not a number is an error.
class Fields {
 public:
  // Keeps references, so the map and the file name must outlive this object.
  Fields(const std::map<std::string, PlistValue>& values, const std::string& file)
      : values_(values), file_(file) {}

  // An absent key or a bad value leaves out untouched. Blanks around the number are allowed, but
  // "12px" is refused because text remains after it.
  void number(const char* key, float& out) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    const PlistValue& v = it->second;
    if (v.isBool) {
      out = v.text == "true" ? 1.0f : 0.0f;
      return;
    }
    const char* begin = v.text.c_str();
    while (*begin == ' ' || *begin == '\t' || *begin == '\n' || *begin == '\r') ++begin;
    char* end = nullptr;
    errno = 0;
    float f = std::strtof(begin, &end);
    while (end && (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r')) ++end;
    // The finite check also refuses "nan", "inf" and values too large for a float, such as "1e50".
    if (end == begin || (end && *end) || !std::isfinite(f)) {
      logError("particle file \"%s\": line %d: \"%s\" is not a number for %s", file_.c_str(), v.line,
               v.text.c_str(), key);
      // Records the failure without stopping, so one load reports all the bad numbers it reads.
      ok = false;
      return;
    }
    out = f;
  }

  void integer(const char* key, int& out) {
    float f = float(out);
    number(key, f);
    // Clamps before the cast because converting an out-of-range float to int is undefined.
    // Fractions are cut towards zero, so 3.7 becomes 3, and integers beyond 16777216 may be
    // rounded on the way through float.
    out = f > 2e9f ? 2000000000 : (f < -2e9f ? -2000000000 : int(f));
  }

  void string(const char* key, std::string& out) {
    auto it = values_.find(key);
    if (it != values_.end()) out = it->second.text;
  }

  void color(const char* prefix, ColorF& c) {
    // The prefix "startColor" reads startColorRed, startColorGreen, startColorBlue and
    // startColorAlpha.
    std::string p(prefix);
    number((p + "Red").c_str(), c.r);
    number((p + "Green").c_str(), c.g);
    number((p + "Blue").c_str(), c.b);
    number((p + "Alpha").c_str(), c.a);
  }

  bool has(const char* key) const { return values_.count(key) != 0; }

  bool ok = true;

 private:
  const std::map<std::string, PlistValue>& values_;
  const std::string& file_;
};

}  // namespace

// An explicit rate wins, even 0. Otherwise the rate is the one that sustains maxParticles: 200
// particles with a lifespan of 4 give 50. A lifespan of 0 or less yields 0 instead of a division
// by zero.
float ParticleConfig::emissionRate() const {
  if (explicitEmissionRate >= 0) return explicitEmissionRate;
  return particleLifespan > 0 ? float(maxParticles) / particleLifespan : 0;
}

std::optional<ParticleConfig> parseParticlePlist(const std::string& text, const std::string& fileName) {
  std::map<std::string, PlistValue> values;
  PlistReader reader(text);
  if (!reader.read(values)) {
    logError("particle file \"%s\": line %d: %s", fileName.c_str(), reader.line(), reader.error().c_str());
    return std::nullopt;
  }
  ParticleConfig c;
  Fields f(values, fileName);
  f.integer("maxParticles", c.maxParticles);
  f.number("duration", c.duration);
  int emitter = 0, position = 0;
  f.integer("emitterType", emitter);
  f.integer("positionType", position);
  f.number("angle", c.angle);
  f.number("angleVariance", c.angleVariance);
  f.number("particleLifespan", c.particleLifespan);
  f.number("particleLifespanVariance", c.particleLifespanVariance);
  f.color("startColor", c.startColor);
  f.color("startColorVariance", c.startColorVariance);
  f.color("finishColor", c.finishColor);
  f.color("finishColorVariance", c.finishColorVariance);
  f.number("startParticleSize", c.startParticleSize);
  f.number("startParticleSizeVariance", c.startParticleSizeVariance);
  f.number("finishParticleSize", c.finishParticleSize);
  f.number("finishParticleSizeVariance", c.finishParticleSizeVariance);
  f.number("sourcePositionx", c.sourcePosition.x);
  f.number("sourcePositiony", c.sourcePosition.y);
  f.number("sourcePositionVariancex", c.sourcePositionVariance.x);
  f.number("sourcePositionVariancey", c.sourcePositionVariance.y);
  f.number("rotationStart", c.rotationStart);
  f.number("rotationStartVariance", c.rotationStartVariance);
  f.number("rotationEnd", c.rotationEnd);
  f.number("rotationEndVariance", c.rotationEndVariance);
  f.integer("blendFuncSource", c.blendFuncSource);
  f.integer("blendFuncDestination", c.blendFuncDestination);
  f.string("textureFileName", c.textureFileName);
  f.number("gravityx", c.gravity.x);
  f.number("gravityy", c.gravity.y);
  f.number("speed", c.speed);
  f.number("speedVariance", c.speedVariance);
  f.number("radialAcceleration", c.radialAcceleration);
  f.number("radialAccelVariance", c.radialAccelVariance);
  f.number("tangentialAcceleration", c.tangentialAcceleration);
  f.number("tangentialAccelVariance", c.tangentialAccelVariance);
  // Read as a number so that <true/> and a non-zero numeral both switch it on.
  float rotationIsDir = 0;
  f.number("rotationIsDir", rotationIsDir);
  c.rotationIsDir = rotationIsDir != 0;
  f.number("maxRadius", c.maxRadius);
  f.number("maxRadiusVariance", c.maxRadiusVariance);
  f.number("minRadius", c.minRadius);
  f.number("minRadiusVariance", c.minRadiusVariance);
  f.number("rotatePerSecond", c.rotatePerSecond);
  f.number("rotatePerSecondVariance", c.rotatePerSecondVariance);
  if (f.has("emissionRate")) f.number("emissionRate", c.explicitEmissionRate);
  // Checked after the last read, so that every bad number has been logged before the file is
  // rejected.
  if (!f.ok) return std::nullopt;
  if (!c.textureFileName.empty() && !FileUtils::isNameInsideAssets(c.textureFileName)) {
    logError("particle file \"%s\": textureFileName \"%s\" leaves the asset folders; drawn without an image",
             fileName.c_str(), c.textureFileName.c_str());
    c.textureFileName.clear();
  }

  // Rejected rather than defaulted, unlike positionType below, where values other than 1 and 2
  // fall back to Free.
  if (emitter != 0 && emitter != 1) {
    logError("particle file \"%s\": emitterType %d is neither gravity (0) nor radius (1)", fileName.c_str(),
             emitter);
    return std::nullopt;
  }
  c.emitterType = emitter == 1 ? ParticleConfig::EmitterType::Radius : ParticleConfig::EmitterType::Gravity;
  c.positionType = position == 1   ? ParticleConfig::PositionType::Relative
                   : position == 2 ? ParticleConfig::PositionType::Grouped
                                   : ParticleConfig::PositionType::Free;
  // Logs before clamping so the message shows the file's own value: -5 becomes 0 and 20000 becomes
  // 10000.
  if (c.maxParticles < 0 || c.maxParticles > kMaxParticlesCap) {
    logError("particle file \"%s\": maxParticles %d out of range 0..%d; clamped", fileName.c_str(),
             c.maxParticles, kMaxParticlesCap);
    c.maxParticles = c.maxParticles < 0 ? 0 : kMaxParticlesCap;
  }
  return c;
}

}  // namespace engine
