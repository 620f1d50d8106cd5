/*
 * Turns the JSON text of a scene file into SceneData, checking each field it reads so that later
 * code can rely on shapes and ranges. Parsing runs top down: the header, the node tree, then the
 * timeline, whose track names are resolved to paths in the tree just read. The small value readers
 * convert one JSON value each and return false without logging; their callers log the place, and
 * the false return unwinds to a null result. A track that names no node in the tree is the
 * exception: it is logged and skipped.
 */
#include "engine/scenefile/SceneParser.h"

#include <jansson.h>

#include <cmath>
#include <functional>

#include "engine/core/Log.h"
#include "engine/services/FileUtils.h"

namespace engine {

// Linear search by exact name. The pointer goes into the vector, so it is valid only until
// animations changes. readTimeline also uses it to catch repeated names.
const AnimationRange* TimelineData::findAnimation(const std::string& name) const {
  for (const AnimationRange& a : animations)
    if (a.name == name) return &a;
  return nullptr;
}

namespace {

// The root has depth 0, so depth 256 still passes and 257 fails. This bounds the recursion in
// readNode and, through the tree it accepts, in findPath.
constexpr int kMaxNodeDepth = 256;
// intValue applies this limit in both directions, so it also bounds z, tag and userTag.
constexpr int kMaxFrame = 10'000'000;   // about 46 hours of timeline
constexpr double kMaxCoordinate = 1e9;  // keeps every value finite as a float

// Owns a parsed JSON value.
struct JsonHandle {
  // The one owned reference. Values from json_object_get and json_array_get are borrowed from it
  // and must not be used once the handle is gone. After a failed load this is null, which
  // json_decref accepts.
  json_t* value;
  ~JsonHandle() { json_decref(value); }
};

// Keeps only the file name, for messages; results go to the out parameters of its methods.
class Parser {
 public:
  explicit Parser(const std::string& fileName) : file_(fileName) {}

  std::shared_ptr<const SceneData> parse(std::string_view text) {
    json_error_t error;
    // Duplicate keys are refused, since otherwise one value would silently replace the other. The
    // length is passed along, so the text needs no terminating zero.
    JsonHandle doc{json_loadb(text.data(), text.size(), JSON_REJECT_DUPLICATES, &error)};
    if (!doc.value) {
      logError("scene file \"%s\": line %d, column %d: %s", file_.c_str(), error.line, error.column,
               error.text);
      return nullptr;
    }
    if (!json_is_object(doc.value)) return fail("top level", "must be an object");
    json_t* format = json_object_get(doc.value, "format");
    // An absent key gives null, which the json_is checks treat as a wrong type, so missing and
    // mistyped fields share one message.
    if (!json_is_string(format) || std::string(json_string_value(format)) != "moxelund-scene")
      return fail("top level", "\"format\" must be \"moxelund-scene\"");
    json_t* version = json_object_get(doc.value, "version");
    // Only the integer 1 passes; 1.0 is read as a real and is refused.
    if (!json_is_integer(version) || json_integer_value(version) != 1)
      return fail("top level", "\"version\" must be 1");

    auto data = std::make_shared<SceneData>();
    data->fileName = file_;
    json_t* root = json_object_get(doc.value, "root");
    if (!root) return fail("top level", "\"root\" is missing");
    if (!readNode(root, "root", 0, data->root)) return nullptr;
    json_t* timeline = json_object_get(doc.value, "timeline");
    // Comes after the root because track names are looked up in the finished tree. Without a
    // timeline the data keeps duration 0 and no tracks.
    if (timeline && !readTimeline(timeline, data->root, data->timeline)) return nullptr;
    return data;
  }

 private:
  // Returns nullptr so that parse can log and give up in one statement; failed does the same for
  // readers that return bool.
  std::nullptr_t fail(const std::string& place, const std::string& reason) {
    logError("scene file \"%s\": %s: %s", file_.c_str(), place.c_str(), reason.c_str());
    return nullptr;
  }
  bool failed(const std::string& place, const std::string& reason) {
    fail(place, reason);
    return false;
  }

  // A name of another asset: a non-empty string that stays inside the asset folders.
  static bool assetName(json_t* v, std::string& out) {
    if (!json_is_string(v) || json_string_length(v) == 0) return false;
    if (!FileUtils::isNameInsideAssets(json_string_value(v))) return false;
    out = json_string_value(v);
    return true;
  }
  // Integers and reals both pass. The limit is tested on the double before any narrowing: 1e300 is
  // a valid double but does not fit a float.
  static bool finite(json_t* v) {
    return json_is_number(v) && std::fabs(json_number_value(v)) <= kMaxCoordinate;
  }
  static bool byteValue(json_t* v, std::uint8_t& out) {
    if (!json_is_integer(v)) return false;
    json_int_t i = json_integer_value(v);
    // Tested before the cast, which would turn 256 into 0.
    if (i < 0 || i > 255) return false;
    out = std::uint8_t(i);
    return true;
  }
  static bool intValue(json_t* v, int& out) {
    if (!json_is_integer(v)) return false;
    json_int_t i = json_integer_value(v);
    // json_int_t can be wider than int, so the range is tested before the cast.
    if (i < -kMaxFrame || i > kMaxFrame) return false;
    out = int(i);
    return true;
  }
  // Wants exactly two numbers and writes a and b only after both have passed.
  static bool pair(json_t* v, float& a, float& b) {
    if (!json_is_array(v) || json_array_size(v) != 2) return false;
    json_t* x = json_array_get(v, 0);
    json_t* y = json_array_get(v, 1);
    if (!finite(x) || !finite(y)) return false;
    a = float(json_number_value(x));
    b = float(json_number_value(y));
    return true;
  }
  // [sx, sy] or one number for both axes.
  static bool scaleValue(json_t* v, float& sx, float& sy) {
    // 2 gives sx = sy = 2. An array such as [2, 3] is no number and goes on to pair; a number
    // beyond the limit also goes there and fails for not being an array.
    if (finite(v)) {
      sx = sy = float(json_number_value(v));
      return true;
    }
    return pair(v, sx, sy);
  }
  static bool colorValue(json_t* v, Color3B& c) {
    if (!json_is_array(v) || json_array_size(v) != 3) return false;
    // Stops at the first bad component, so c can be partly written on failure; callers then
    // discard it.
    return byteValue(json_array_get(v, 0), c.r) && byteValue(json_array_get(v, 1), c.g) &&
           byteValue(json_array_get(v, 2), c.b);
  }

  static std::string placeOf(const std::string& place, const std::optional<std::string>& name) {
    return name ? place + " \"" + *name + "\"" : place;
  }

  // Fills out from obj, then recurses into the children, stopping at the first error. A failed
  // read leaves out half filled, which does not matter because parse then drops the whole
  // SceneData.
  bool readNode(json_t* obj, const std::string& place, int depth, SceneNodeSpec& out) {
    out.place = place;
    if (depth > kMaxNodeDepth) return failed(place, "nodes nested too deeply");
    if (!json_is_object(obj)) return failed(place, "a node must be an object");
    // Read before the other fields so that their error messages can show the name.
    json_t* name = json_object_get(obj, "name");
    if (name) {
      if (!json_is_string(name)) return failed(place, "\"name\" must be a string");
      out.name = json_string_value(name);
    }
    const std::string where = placeOf(place, out.name);
    out.place = where;

    json_t* kind = json_object_get(obj, "kind");
    if (!json_is_string(kind)) return failed(where, "\"kind\" must be a string");
    const std::string k = json_string_value(kind);
    if (k == "node")
      out.kind = SceneNodeKind::Node;
    else if (k == "sprite")
      out.kind = SceneNodeKind::Sprite;
    else if (k == "particle")
      out.kind = SceneNodeKind::Particle;
    else if (k == "button")
      out.kind = SceneNodeKind::Button;
    else if (k == "bone")
      out.kind = SceneNodeKind::Bone;
    else if (k == "skin")
      out.kind = SceneNodeKind::Skin;
    else if (k == "file")
      out.kind = SceneNodeKind::File;
    else
      return failed(where, "unknown kind \"" + k + "\"");

    // Optional typed fields: each one present must have the right shape.
    bool ok = true;
    // Describes the first bad field. Once ok is false the remaining fields are skipped, so a node
    // logs one error.
    std::string bad;
    // Calls read only for a key that is present, so an absent key leaves its target unset. It runs
    // read at once and does not store it, which is why the lambdas below may capture locals by
    // reference.
    auto field = [&](const char* key, const char* shape, const std::function<bool(json_t*)>& read) {
      json_t* v = json_object_get(obj, key);
      if (!ok || !v) return;
      if (!read(v)) {
        ok = false;
        bad = std::string("\"") + key + "\" must be " + shape;
      }
    };
    field("position", "[x, y]", [&](json_t* v) {
      Vec2 p;
      if (!pair(v, p.x, p.y)) return false;
      out.position = p;
      return true;
    });
    field("anchor", "[x, y]", [&](json_t* v) {
      Vec2 p;
      if (!pair(v, p.x, p.y)) return false;
      out.anchor = p;
      return true;
    });
    field("size", "[width, height] of non-negative numbers", [&](json_t* v) {
      Size s;
      // pair accepts negative numbers, so the sign is tested here.
      if (!pair(v, s.width, s.height) || s.width < 0 || s.height < 0) return false;
      out.size = s;
      return true;
    });
    field("scale", "[sx, sy] or a number", [&](json_t* v) {
      Vec2 s;
      if (!scaleValue(v, s.x, s.y)) return false;
      out.scale = s;
      return true;
    });
    field("rotation", "a number", [&](json_t* v) {
      if (!finite(v)) return false;
      out.rotation = float(json_number_value(v));
      return true;
    });
    field("globalZ", "a number", [&](json_t* v) {
      if (!finite(v)) return false;
      out.globalZ = float(json_number_value(v));
      return true;
    });
    field("opacity", "an integer 0..255", [&](json_t* v) {
      std::uint8_t o;
      if (!byteValue(v, o)) return false;
      out.opacity = o;
      return true;
    });
    field("color", "[r, g, b] of integers 0..255", [&](json_t* v) {
      Color3B c;
      if (!colorValue(v, c)) return false;
      out.color = c;
      return true;
    });
    auto boolField = [&](const char* key, std::optional<bool>& target) {
      field(key, "true or false", [&](json_t* v) {
        if (!json_is_boolean(v)) return false;
        target = json_is_true(v);
        return true;
      });
    };
    boolField("visible", out.visible);
    boolField("enabled", out.enabled);
    auto intField = [&](const char* key, std::optional<int>& target) {
      field(key, "an integer", [&](json_t* v) {
        int i;
        if (!intValue(v, i)) return false;
        target = i;
        return true;
      });
    };
    intField("z", out.z);
    intField("tag", out.tag);
    intField("userTag", out.userTag);
    // These targets are plain strings in which empty stands for absent. assetName refuses an empty
    // string in the file, so the two cases cannot be confused.
    auto stringField = [&](const char* key, std::string& target) {
      field(key, "a non-empty name inside the asset folders (no \"..\", not absolute)",
            [&](json_t* v) { return assetName(v, target); });
    };
    stringField("image", out.image);
    stringField("pressed", out.pressed);
    stringField("disabled", out.disabled);
    stringField("file", out.file);
    // Has to come before the checks by kind: a refused image leaves out.image empty and would
    // otherwise be reported as missing.
    if (!ok) return failed(where, bad);

    // What is required depends on the kind. A button needs only its normal image; pressed and
    // disabled may stay empty.
    switch (out.kind) {
      case SceneNodeKind::Sprite:
      case SceneNodeKind::Skin:
      case SceneNodeKind::Button:
        if (out.image.empty()) return failed(where, "\"image\" is missing");
        break;
      case SceneNodeKind::Particle:
      case SceneNodeKind::File:
        if (out.file.empty()) return failed(where, "\"file\" is missing");
        break;
      default:
        break;
    }

    json_t* children = json_object_get(obj, "children");
    if (children && out.kind == SceneNodeKind::File)
      return failed(where, "a file node takes its children from its file");
    if (children) {
      if (!json_is_array(children)) return failed(where, "\"children\" must be an array");
      // Sized once, before the recursion, so the references handed to readNode stay valid and the
      // order of the file is kept.
      out.children.resize(json_array_size(children));
      for (std::size_t i = 0; i < out.children.size(); ++i) {
        // Extends the bare place, not the one with the name, so names do not pile up: a grandchild
        // reads root/children[2]/children[0] "hand".
        const std::string childPlace = place + "/children[" + std::to_string(i) + "]";
        if (!readNode(json_array_get(children, i), childPlace, depth + 1, out.children[i])) return false;
      }
    }
    return true;
  }

  // Child-name chain from the root to the first node named `name`, depth-first.
  static bool findPath(const SceneNodeSpec& node, const std::string& name, std::vector<std::string>& path) {
    for (const SceneNodeSpec& child : node.children) {
      const std::string childName = child.name.value_or("");
      // Added before the test and removed again when the subtree has no match, so path holds just
      // the current branch. If the root has children a (holding c) and b, a search for b tries a,
      // then a/c, drops both and ends with b alone.
      path.push_back(childName);
      if (childName == name) return true;
      // A file node can match by its own name but is not entered, since its children live in
      // another file that is not read here.
      if (child.kind != SceneNodeKind::File && findPath(child, name, path)) return true;
      path.pop_back();
    }
    return false;
  }
  // "a/b/c": each name a direct child of the previous one.
  static bool followPath(const SceneNodeSpec& root, const std::string& text, std::vector<std::string>& path) {
    const SceneNodeSpec* node = &root;
    std::size_t begin = 0;
    // The <= lets the part after the last slash be handled. For "a/b" the parts start at 0 and 2;
    // begin then becomes 4, past the size 3, and the loop ends. An empty part, as in "a//b",
    // matches only a child whose name is unset or empty.
    while (begin <= text.size()) {
      std::size_t end = text.find('/', begin);
      if (end == std::string::npos) end = text.size();
      const std::string part = text.substr(begin, end - begin);
      // The first child with the name is taken; later siblings of the same name are not tried if
      // the rest of the path fails.
      const SceneNodeSpec* next = nullptr;
      if (node->kind != SceneNodeKind::File)
        for (const SceneNodeSpec& child : node->children)
          if (child.name.value_or("") == part) {
            next = &child;
            break;
          }
      if (!next) return false;
      path.push_back(part);
      node = next;
      begin = end + 1;
    }
    return true;
  }

  bool readTimeline(json_t* obj, const SceneNodeSpec& root, TimelineData& out) {
    if (!json_is_object(obj)) return failed("timeline", "must be an object");
    json_t* duration = json_object_get(obj, "duration");
    // Read before the animations, whose ranges are checked against it. Without the key it stays 0,
    // and only the range 0 to 0 fits.
    if (duration && (!intValue(duration, out.duration) || out.duration < 0))
      return failed("timeline", "\"duration\" must be a non-negative integer");

    json_t* animations = json_object_get(obj, "animations");
    if (animations) {
      if (!json_is_array(animations)) return failed("timeline", "\"animations\" must be an array");
      for (std::size_t i = 0; i < json_array_size(animations); ++i) {
        const std::string place = "timeline/animations[" + std::to_string(i) + "]";
        json_t* a = json_array_get(animations, i);
        if (!json_is_object(a)) return failed(place, "must be an object");
        AnimationRange range;
        json_t* name = json_object_get(a, "name");
        if (!json_is_string(name)) return failed(place, "\"name\" must be a string");
        range.name = json_string_value(name);
        // A missing start or end arrives as null and fails in intValue.
        if (!intValue(json_object_get(a, "start"), range.start) ||
            !intValue(json_object_get(a, "end"), range.end))
          return failed(place, "\"start\" and \"end\" must be integers");
        if (range.start < 0 || range.start > range.end || range.end > out.duration)
          return failed(place, "needs 0 <= start <= end <= duration");
        // Searches the ranges accepted so far; the new one is added only afterwards, so it cannot
        // match itself.
        if (out.findAnimation(range.name)) return failed(place, "animation \"" + range.name + "\" repeats");
        out.animations.push_back(range);
      }
    }

    json_t* tracks = json_object_get(obj, "tracks");
    if (tracks) {
      if (!json_is_array(tracks)) return failed("timeline", "\"tracks\" must be an array");
      for (std::size_t i = 0; i < json_array_size(tracks); ++i) {
        const std::string place = "timeline/tracks[" + std::to_string(i) + "]";
        TimelineTrack track;
        // A malformed track fails the whole file, even when its node does not exist.
        if (!readTrack(json_array_get(tracks, i), place, track)) return false;
        const std::string rootName = root.name.value_or("");
        bool found = true;
        // Tested first, so the root wins over a descendant of the same name. The empty path stands
        // for the root itself.
        if (track.nodeName.empty() || track.nodeName == rootName) {
          track.nodePath.clear();
        } else if (track.nodeName.find('/') != std::string::npos) {
          // A slash asks for an exact path that starts at the root's children; a plain name is
          // searched at any depth.
          found = followPath(root, track.nodeName, track.nodePath);
        } else {
          found = findPath(root, track.nodeName, track.nodePath);
        }
        if (!found) {
          // Called only for its logging; the result is ignored and the next track is read.
          fail(place, "no node \"" + track.nodeName + "\" in this file; track ignored");
          continue;
        }
        out.tracks.push_back(std::move(track));
      }
    }
    return true;
  }

  bool readTrack(json_t* obj, const std::string& place, TimelineTrack& out) {
    if (!json_is_object(obj)) return failed(place, "must be an object");
    json_t* node = json_object_get(obj, "node");
    if (!json_is_string(node)) return failed(place, "\"node\" must be a string");
    out.nodeName = json_string_value(node);
    json_t* property = json_object_get(obj, "property");
    if (!json_is_string(property)) return failed(place, "\"property\" must be a string");
    const std::string p = json_string_value(property);
    if (p == "position")
      out.property = TrackProperty::Position;
    else if (p == "scale")
      out.property = TrackProperty::Scale;
    else if (p == "rotation")
      out.property = TrackProperty::Rotation;
    else if (p == "opacity")
      out.property = TrackProperty::Opacity;
    else if (p == "color")
      out.property = TrackProperty::Color;
    else if (p == "anchor")
      out.property = TrackProperty::Anchor;
    else if (p == "visible")
      out.property = TrackProperty::Visible;
    else if (p == "texture")
      out.property = TrackProperty::Texture;
    else
      return failed(place, "unknown property \"" + p + "\"");

    // The property has to be known by now, because it decides which value shape each keyframe must
    // have.
    json_t* frames = json_object_get(obj, "frames");
    if (!json_is_array(frames) || json_array_size(frames) == 0)
      return failed(place, "\"frames\" must be a non-empty array");
    for (std::size_t i = 0; i < json_array_size(frames); ++i) {
      const std::string where = place + "/frames[" + std::to_string(i) + "]";
      json_t* f = json_array_get(frames, i);
      if (!json_is_object(f)) return failed(where, "must be an object");
      Keyframe key;
      if (!intValue(json_object_get(f, "frame"), key.frame) || key.frame < 0)
        return failed(where, "\"frame\" must be a non-negative integer");
      // Strictly increasing: frames 0, 10, 10 fail at the third, so no two keyframes of a track
      // share a frame.
      if (!out.frames.empty() && key.frame <= out.frames.back().frame)
        return failed(where, "frames must be in increasing order");
      if (!readValue(json_object_get(f, "value"), out.property, key.value))
        return failed(where, "\"value\" must be " + shapeOf(out.property));
      json_t* ease = json_object_get(f, "ease");
      if (ease) {
        // A value that is not a string ends in the same error as an unknown word. Without the key
        // the keyframe stays linear.
        const std::string e = json_is_string(ease) ? json_string_value(ease) : "";
        if (e == "linear")
          key.ease = KeyframeEase::Linear;
        else if (e == "step")
          key.ease = KeyframeEase::Step;
        else if (e == "in")
          key.ease = KeyframeEase::In;
        else if (e == "out")
          key.ease = KeyframeEase::Out;
        else if (e == "inOut")
          key.ease = KeyframeEase::InOut;
        else
          return failed(where, "\"ease\" must be linear, step, in, out or inOut");
      }
      out.frames.push_back(std::move(key));
    }
    return true;
  }

  // Gives the wording for a value that readValue refused, so a change to a shape there needs the
  // same change here.
  static std::string shapeOf(TrackProperty p) {
    switch (p) {
      case TrackProperty::Position:
      case TrackProperty::Anchor:
        return "[x, y]";
      case TrackProperty::Scale:
        return "[sx, sy] or a number";
      case TrackProperty::Rotation:
        return "a number";
      case TrackProperty::Opacity:
        return "an integer 0..255";
      case TrackProperty::Color:
        return "[r, g, b] of integers 0..255";
      case TrackProperty::Visible:
        return "true or false";
      case TrackProperty::Texture:
        return "an image name inside the asset folders";
    }
    return "";
  }

  // Uses the same readers as the node fields, so a keyframe accepts what the matching node field
  // accepts. Numbers fill v from index 0 and unused slots stay 0.
  static bool readValue(json_t* v, TrackProperty p, KeyframeValue& out) {
    // The key is absent; the caller reports it with the same message as a wrong shape.
    if (!v) return false;
    switch (p) {
      case TrackProperty::Position:
      case TrackProperty::Anchor:
        return pair(v, out.v[0], out.v[1]);
      case TrackProperty::Scale:
        return scaleValue(v, out.v[0], out.v[1]);
      case TrackProperty::Rotation:
        if (!finite(v)) return false;
        out.v[0] = float(json_number_value(v));
        return true;
      case TrackProperty::Opacity: {
        std::uint8_t o;
        if (!byteValue(v, o)) return false;
        out.v[0] = o;
        return true;
      }
      case TrackProperty::Color: {
        Color3B c;
        if (!colorValue(v, c)) return false;
        out.v[0] = c.r, out.v[1] = c.g, out.v[2] = c.b;
        return true;
      }
      case TrackProperty::Visible:
        if (!json_is_boolean(v)) return false;
        out.flag = json_is_true(v);
        return true;
      case TrackProperty::Texture:
        return assetName(v, out.image);
    }
    return false;
  }

  // A reference, so the caller's string must outlive the parser; parseSceneFile uses its parser
  // within a single expression.
  const std::string& file_;
};

}  // namespace

std::shared_ptr<const SceneData> parseSceneFile(const std::string& fileName, std::string_view text) {
  return Parser(fileName).parse(text);
}

}  // namespace engine
