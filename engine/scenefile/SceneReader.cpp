/*
 * Builds node trees and timelines from scene files, parsing a file once and keeping the result by
 * name. Reading a tree takes two walks over the same data: the first gathers image names, through
 * embedded files too, and hands them to the texture cache; the second creates the nodes. Both
 * carry a chain of the files being entered, outermost first, to stop cycles and deep embedding.
 * They share failedInRead_, so an embedded file that fails in the first walk is not loaded and
 * logged again in the second.
 */
#include "engine/scenefile/SceneReader.h"

#include <algorithm>

#include "engine/Context.h"
#include "engine/core/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Node.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/scenefile/Bone.h"
#include "engine/scenefile/SceneParser.h"
#include "engine/scenefile/Skin.h"
#include "engine/scenefile/Timeline.h"
#include "engine/services/FileUtils.h"
#include "engine/ui/EditorButton.h"

namespace engine {

namespace {

// Runs f with the current context's reader, or a throw-away one without a cache.
template <class F>
auto withReader(F f) {
  Context& c = Context::current();
  if (c.scenes) return f(*c.scenes);
  assert(c.files && "scene files need Context::files");
  // Lives for this call only, so parsed files are not kept for the next one, though a file
  // embedded twice within the call is still parsed once.
  SceneReader reader(*c.files);
  return f(reader);
}

// The fields the file gives, over the node's own defaults.
void applyFields(Node* node, const SceneNodeSpec& spec) {
  // An unset field is skipped, not reset. buildFileNode relies on this when it applies a second
  // spec over an embedded root.
  if (spec.name) node->setName(*spec.name);
  if (spec.size) node->setContentSize(*spec.size);
  if (spec.anchor) node->setAnchorPoint(*spec.anchor);
  if (spec.position) node->setPosition(*spec.position);
  if (spec.scale) node->setScale(spec.scale->x, spec.scale->y);
  if (spec.rotation) node->setRotation(*spec.rotation);
  if (spec.opacity) node->setOpacity(*spec.opacity);
  if (spec.color) node->setColor(*spec.color);
  if (spec.visible) node->setVisible(*spec.visible);
  if (spec.z) node->setLocalZOrder(*spec.z);
  if (spec.globalZ) node->setGlobalZOrder(*spec.globalZ);
  if (spec.tag) node->setTag(*spec.tag);
  if (spec.userTag) node->setUserTag(*spec.userTag);
}

// For chain a, b and last a the text is "a -> b -> a".
std::string chainText(const std::vector<std::string>& chain, const std::string& last) {
  std::string text;
  for (const std::string& f : chain) text += f + " -> ";
  return text + last;
}

}  // namespace

Node* SceneReader::createNode(const std::string& fileName) {
  return withReader([&](SceneReader& r) { return r.readNode(fileName); });
}

Timeline* SceneReader::createTimeline(const std::string& fileName) {
  return withReader([&](SceneReader& r) { return r.readTimeline(fileName); });
}

std::shared_ptr<const SceneData> SceneReader::load(const std::string& fileName) { return load(fileName, ""); }

std::shared_ptr<const SceneData> SceneReader::load(const std::string& fileName,
                                                   const std::string& embeddedFrom) {
  // Only successful parses are stored, so a missing or malformed file is tried again on the next
  // load.
  if (auto it = cache_.find(fileName); it != cache_.end()) return it->second;
  std::optional<std::string> text = files_.getStringFromFile(fileName);
  if (!text) {
    if (embeddedFrom.empty())
      logError("scene file \"%s\" not found", fileName.c_str());
    else
      logError("scene file \"%s\" not found (embedded at %s)", fileName.c_str(), embeddedFrom.c_str());
    return nullptr;
  }
  // Counts attempts, including those that fail to parse; cache hits and missing files do not
  // count.
  ++parses_;
  std::shared_ptr<const SceneData> data = parseSceneFile(fileName, *text);
  if (data) cache_[fileName] = data;
  return data;
}

Node* SceneReader::readNode(const std::string& fileName) {
  std::shared_ptr<const SceneData> data = load(fileName);
  if (!data) return nullptr;
  // Cleared before and after, so a failure is remembered only within one read and a later read
  // tries the file again.
  failedInRead_.clear();
  if (Context* c = Context::currentOrNull(); c && c->textures) {
    std::vector<std::string> images;
    // The walks get separate chains, each starting with the outer file so that embedding it again
    // counts as a cycle.
    std::vector<std::string> chain{fileName};
    collectImages(data->root, *data, chain, images);
    c->textures->prefetch(images);
  }
  std::vector<std::string> chain{fileName};
  Node* root = build(data->root, *data, chain);
  failedInRead_.clear();
  return root;
}

std::shared_ptr<const SceneData> SceneReader::loadEmbedded(const SceneNodeSpec& spec, const SceneData& data) {
  if (failedInRead_.count(spec.file)) return nullptr;
  std::shared_ptr<const SceneData> inner = load(spec.file, "\"" + data.fileName + "\" " + spec.place);
  if (!inner) failedInRead_.insert(spec.file);  // reported once, not again by the build
  return inner;
}

void SceneReader::collectImages(const SceneNodeSpec& spec, const SceneData& data,
                                std::vector<std::string>& chain, std::vector<std::string>& images) {
  // A file node adds no images of its own, only those of the tree it embeds.
  if (spec.kind == SceneNodeKind::File) {
    // Cycles and depth are the build's to report; here they only stop the walk.
    if (std::find(chain.begin(), chain.end(), spec.file) != chain.end() ||
        int(chain.size()) >= kMaxEmbedDepth)
      return;
    std::shared_ptr<const SceneData> inner = loadEmbedded(spec, data);
    if (!inner) return;
    chain.push_back(spec.file);
    collectImages(inner->root, *inner, chain, images);
    chain.pop_back();
    return;
  }
  // Names can repeat in images, for instance when two sprites share one or a file is embedded
  // twice.
  for (const std::string* image : {&spec.image, &spec.pressed, &spec.disabled})
    if (!image->empty()) images.push_back(*image);
  // The root is recognised by address, so spec has to refer into data itself and not to a copy.
  // This adds the timeline's images once per walk of a file instead of once per node.
  if (&spec == &data.root) {
    for (const TimelineTrack& track : data.timeline.tracks)
      if (track.property == TrackProperty::Texture)
        for (const Keyframe& key : track.frames)
          if (!key.value.image.empty()) images.push_back(key.value.image);
  }
  for (const SceneNodeSpec& child : spec.children) collectImages(child, data, chain, images);
}

Timeline* SceneReader::readTimeline(const std::string& fileName) {
  std::shared_ptr<const SceneData> data = load(fileName);
  return data ? Timeline::create(data) : nullptr;
}

// Gives null only when an embedded file below cannot be built, and that null passes up and
// abandons the whole tree. A failed image or particle file costs just its own node.
Node* SceneReader::build(const SceneNodeSpec& spec, const SceneData& data, std::vector<std::string>& chain) {
  Node* node = nullptr;
  switch (spec.kind) {
    case SceneNodeKind::Node:
      node = Node::create();
      break;
    case SceneNodeKind::Bone:
      node = Bone::create();
      break;
    case SceneNodeKind::Sprite:
      node = Sprite::create(spec.image);
      break;
    case SceneNodeKind::Skin:
      node = Skin::create(spec.image);
      break;
    case SceneNodeKind::Button:
      node = EditorButton::create(spec.image, spec.pressed, spec.disabled);
      if (node && spec.enabled) static_cast<EditorButton*>(node)->setEnabled(*spec.enabled);
      break;
    case SceneNodeKind::Particle:
      node = ParticleSystemQuad::create(spec.file);
      break;
    case SceneNodeKind::File:
      return buildFileNode(spec, data, chain);
  }
  // An image or particle file that failed to load has been reported by its loader; an
  // empty node keeps the name so the rest of the scene still works.
  if (!node) node = Node::create();
  applyFields(node, spec);
  for (const SceneNodeSpec& childSpec : spec.children) {
    Node* child = build(childSpec, data, chain);
    if (!child) return nullptr;
    // The order is read back from the child, because for a file node it may come from the embedded
    // root or from the embedding spec.
    node->addChild(child, child->getLocalZOrder());
  }
  return node;
}

Node* SceneReader::buildFileNode(const SceneNodeSpec& spec, const SceneData& data,
                                 std::vector<std::string>& chain) {
  const std::string where = "\"" + data.fileName + "\" " + spec.place;
  // The chain holds only files still being entered, so the same file may be embedded twice side by
  // side.
  if (std::find(chain.begin(), chain.end(), spec.file) != chain.end()) {
    logError("scene file \"%s\": embedding cycle %s", chain.front().c_str(),
             chainText(chain, spec.file).c_str());
    return nullptr;
  }
  // The chain already counts the outer file, so at most kMaxEmbedDepth files are open at once,
  // that one included.
  if (int(chain.size()) >= kMaxEmbedDepth) {
    logError("scene file \"%s\": files embedded more than %d deep at %s", chain.front().c_str(),
             kMaxEmbedDepth, where.c_str());
    return nullptr;
  }
  std::shared_ptr<const SceneData> inner = loadEmbedded(spec, data);
  if (!inner) return nullptr;
  // Stays on the chain only while its tree is built; without the pop, a second use beside it would
  // look like a cycle.
  chain.push_back(spec.file);
  Node* node = build(inner->root, *inner, chain);
  chain.pop_back();
  // Applied after the embedded root has its own fields, so the embedding node's values win where
  // both are given.
  if (node) applyFields(node, spec);
  return node;
}

}  // namespace engine
