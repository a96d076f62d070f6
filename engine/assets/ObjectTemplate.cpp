/*
 * Builds object templates from DataNode trees and makes live GameObjects from them. Text goes
 * through Parse into a tree, and FromNode walks that tree with a TreeReader that writes straight
 * into the new template's vectors. References are resolved in a second pass, since a path may lead
 * to an object written later; Instantiate likewise makes objects, then components, then bindings.
 * Nodes lie in one flat vector, each parent before its children, and both path lookup and
 * instantiation rely on that order. A failed read yields an error text and no template.
 */
#include "engine/assets/ObjectTemplate.h"

#include <algorithm>
#include <unordered_set>

#include "engine/assets/ComponentRegistry.h"
#include "engine/app/Resources.h"
#include "engine/assets/DataNode.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/object/LayerMask.h"
#include "engine/object/RectTransform.h"
#include "engine/object/Transform.h"

namespace engine {

ObjectTemplate::ObjectTemplate(std::string name) : Asset(std::move(name)) {}
ObjectTemplate::~ObjectTemplate() = default;

namespace {

// Holds the state of one read. nodes and assetIds refer to vectors owned by the template being
// filled, so the reader must not outlive it.
struct TreeReader {
  std::string_view file;
  std::vector<ObjectTemplate::Node>& nodes;
  std::vector<std::string>& assetIds;
  // Lets assetIds keep each id once, in order of first use.
  std::unordered_set<std::string> seenIds;
  std::vector<std::string> paths;  // each node's path, for errors and reference lookup
  // A reference waiting for the whole tree. It holds indices, not pointers, because nodes may move
  // in memory as the vector grows.
  struct PendingRef {
    int32_t node;
    size_t component;
    ComponentReadContext::Reference ref;
  };
  std::vector<PendingRef> pending;
  std::string error;

  // Returns false so that callers can write return Fail(...). A node index of 0 or more must
  // already have its entry in paths; -1 reports at <root>.
  bool Fail(int32_t node, const std::string& what) {
    error = std::string(file) + ": " + (node >= 0 ? paths[static_cast<size_t>(node)] : std::string("<root>")) + ": " + what;
    return false;
  }

  bool Floats(const DataNode& n, float* out, size_t count, int32_t node, const std::string& key) {
    std::string inner;
    if (componentfields::ReadFloats(n, out, count, inner)) return true;
    return Fail(node, key + inner);
  }
  // A missing key counts as success and leaves out as it was, so the node's default stays. A
  // malformed value leaves it untouched too, since the numbers go to a local array first.
  bool Vec2(const DataNode* n, Vector2& out, int32_t node, const std::string& key) {
    if (!n) return true;
    float v[2];
    if (!Floats(*n, v, 2, node, key)) return false;
    out = Vector2(v[0], v[1]);
    return true;
  }
  bool Vec3(const DataNode* n, Vector3& out, int32_t node, const std::string& key) {
    if (!n) return true;
    float v[3];
    if (!Floats(*n, v, 3, node, key)) return false;
    out = Vector3(v[0], v[1], v[2]);
    return true;
  }

  // Makes a misspelled key an error instead of a silently kept default: "scael" under transform is
  // reported as "transform.scael: no such key".
  bool CheckKeys(const DataNode& map, std::initializer_list<std::string_view> allowed, int32_t node, const std::string& where) {
    for (const auto& [key, value] : map.entries())
      if (std::find(allowed.begin(), allowed.end(), key) == allowed.end())
        return Fail(node, where + key + ": no such key");
    return true;
  }

  // Reads one object and then its children, depth first. Until this object's path is pushed,
  // errors are reported at the parent, because paths has no entry for index yet.
  bool ReadObject(const DataNode& n, int32_t parent, const std::string& defaultName) {
    if (nodes.size() >= ObjectTemplate::kMaxObjects)
      return Fail(parent, "more than " + std::to_string(ObjectTemplate::kMaxObjects) + " objects");
    if (!n.IsMap()) return Fail(parent, "an object entry that is not a map");
    const int32_t index = static_cast<int32_t>(nodes.size());
    // Takes the slot now so that index is settled before any child is added; the finished node is
    // moved into it further down.
    nodes.emplace_back();
    ObjectTemplate::Node node;
    node.parent = parent;
    const DataNode* name = n.Find("name");
    if (name && !name->IsScalar()) return Fail(parent, "an object name that is not a text");
    // The default name is the template's name for the root and empty for children, so only a child
    // can fail below for having no name key.
    node.name = name ? name->text() : defaultName;
    if (node.name.empty() && parent >= 0) return Fail(parent, "a child without a name");
    // One push per node keeps paths in step with nodes. A root "Menu" with a child "Title" gives
    // "Menu" and "Menu/Title".
    paths.push_back(parent < 0 ? node.name : paths[static_cast<size_t>(parent)] + "/" + node.name);
    if (!CheckKeys(n, {"name", "active", "layer", "tag", "transform", "rect", "components", "children"}, index, ""))
      return false;

    if (const DataNode* a = n.Find("active"); a && !a->AsBool(node.active))
      return Fail(index, "active: expected true or false");
    if (const DataNode* l = n.Find("layer")) {
      // A number, or the name of a layer the engine or the game has named.
      int64_t v = 0;
      // The number is tried first, so a text that converts to an integer is never looked up as a
      // layer name.
      if (l->AsInt64(v)) {
        if (v < 0 || v > 31) return Fail(index, "layer: expected a whole number from 0 to 31");
        node.layer = static_cast<int32_t>(v);
      } else {
        const int32_t named = l->IsScalar() ? LayerMask::NameToLayer(l->text()) : -1;
        if (named < 0) return Fail(index, "layer: expected a whole number from 0 to 31 or a layer's name");
        node.layer = named;
      }
    }
    if (const DataNode* t = n.Find("tag")) {
      if (!t->IsScalar()) return Fail(index, "tag: expected a text");
      node.tag = t->text();
    }
    if (const DataNode* t = n.Find("transform")) {
      if (!t->IsMap()) return Fail(index, "transform: expected a map");
      if (!CheckKeys(*t, {"position", "rotation", "scale"}, index, "transform.")) return false;
      Vector3 euler;
      if (!Vec3(t->Find("position"), node.position, index, "transform.position") ||
          !Vec3(t->Find("rotation"), euler, index, "transform.rotation") ||
          !Vec3(t->Find("scale"), node.scale, index, "transform.scale"))
        return false;
      // Set only when the key is written; otherwise the node keeps its default rotation.
      if (t->Find("rotation")) node.rotation = Quaternion::Euler(euler.x, euler.y, euler.z);
    }
    if (const DataNode* r = n.Find("rect")) {
      if (!r->IsMap()) return Fail(index, "rect: expected a map");
      if (!CheckKeys(*r, {"anchorMin", "anchorMax", "pivot", "sizeDelta", "anchoredPosition"}, index, "rect.")) return false;
      node.rect = true;
      // Starts from the transform's position, so the transform must be read first. A position of
      // 10, 20, 5 with an anchoredPosition of 1, 2 ends as 1, 2, 5; without anchoredPosition it
      // stays 10, 20, 5.
      Vector2 anchored(node.position.x, node.position.y);
      if (!Vec2(r->Find("anchorMin"), node.anchorMin, index, "rect.anchorMin") ||
          !Vec2(r->Find("anchorMax"), node.anchorMax, index, "rect.anchorMax") ||
          !Vec2(r->Find("pivot"), node.pivot, index, "rect.pivot") ||
          !Vec2(r->Find("sizeDelta"), node.sizeDelta, index, "rect.sizeDelta") ||
          !Vec2(r->Find("anchoredPosition"), anchored, index, "rect.anchoredPosition"))
        return false;
      node.position.x = anchored.x;
      node.position.y = anchored.y;
    }
    if (const DataNode* cs = n.Find("components")) {
      if (!cs->IsList()) return Fail(index, "components: expected a list");
      for (const DataNode& c : cs->items()) {
        if (!ReadComponent(c, node, index)) return false;
      }
    }
    nodes[static_cast<size_t>(index)] = std::move(node);
    if (const DataNode* ch = n.Find("children")) {
      // A children key with nothing after it reads as null and means no children.
      if (ch->IsNull()) return true;
      if (!ch->IsList()) return Fail(index, "children: expected a list");
      for (const DataNode& c : ch->items())
        if (!ReadObject(c, index, std::string())) return false;
    }
    return true;
  }

  // Makes the prototype component that Instantiate later clones, and collects the asset ids and
  // references its fields name. The component is added to the caller's local node, which is not in
  // nodes yet.
  bool ReadComponent(const DataNode& c, ObjectTemplate::Node& node, int32_t index) {
    if (!c.IsMap()) return Fail(index, "a component entry that is not a map");
    if (!CheckKeys(c, {"type", "fields"}, index, "component.")) return false;
    const DataNode* type = c.Find("type");
    if (!type || !type->IsScalar() || type->text().empty()) return Fail(index, "a component without a type");
    const ComponentRegistry::Type* t = ComponentRegistry::Instance().Find(type->text());
    if (!t) return Fail(index, "unknown component type \"" + type->text() + "\"");
    std::unique_ptr<Component> made = ComponentRegistry::Instance().Create(t->name);
    if (!made) return Fail(index, "component type \"" + type->text() + "\" made nothing");
    ComponentReadContext ctx;
    // Stands in for missing fields, so the type's read function still runs and can judge a null
    // node itself.
    static const DataNode kNone;
    const DataNode* fields = c.Find("fields");
    if (!t->read(*made, fields ? *fields : kNone, ctx)) return Fail(index, t->name + "." + ctx.error);
    for (auto& id : ctx.assetIds)
      if (seenIds.insert(id).second) assetIds.push_back(id);
    // components.size() is the position this component is about to take, so this must run before
    // the push_back below.
    for (auto& ref : ctx.references) pending.push_back({index, node.components.size(), std::move(ref)});
    node.components.push_back({t->name, std::move(made), t->clone, t->bind, {}});
    return true;
  }

  // The node a path names: "." the root, "A/B" the root's child A's child B (the first of a name).
  int32_t FindPath(std::string_view path) const {
    // The root's own name is not part of a path. Child names are never empty, so "", "/A" and "A/"
    // all find nothing.
    if (path == ".") return 0;
    int32_t at = 0;
    size_t start = 0;
    while (start <= path.size()) {
      size_t slash = path.find('/', start);
      std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
      int32_t found = -1;
      // Children come after their parent, so the search can start just past it. For "A/B" the
      // first round finds A under node 0, the second finds B under A. The first match is final: a
      // later sibling also named A is not tried if this one has no B.
      for (size_t i = static_cast<size_t>(at) + 1; i < nodes.size(); ++i)
        if (nodes[i].parent == at && nodes[i].name == part) {
          found = static_cast<int32_t>(i);
          break;
        }
      if (found < 0) return -1;
      at = found;
      if (slash == std::string_view::npos) break;
      start = slash + 1;
    }
    return at;
  }

  // Runs once all nodes are read, turning each path into a node index. In errors a list element
  // shows as "field[2]", while a negative index shows the field name alone.
  bool BindReferences() {
    for (auto& p : pending) {
      int32_t target = FindPath(p.ref.path);
      auto& entry = nodes[static_cast<size_t>(p.node)].components[p.component];
      std::string field = p.ref.field + (p.ref.index >= 0 ? "[" + std::to_string(p.ref.index) + "]" : "");
      if (target < 0)
        return Fail(p.node, entry.typeName + "." + field + ": no object at \"" + p.ref.path + "\" in the tree");
      entry.bindings.push_back({p.ref.field, p.ref.index, target});
    }
    return true;
  }
};

}  // namespace

std::shared_ptr<ObjectTemplate> ObjectTemplate::FromNode(std::string name, const DataNode& root, std::string_view file,
                                                         std::string& error) {
  // The name is copied, not moved, because ReadObject still needs it as the root's default name.
  auto made = std::make_shared<ObjectTemplate>(name);
  TreeReader reader{file, made->nodes_, made->assetIds_, {}, {}, {}, {}};
  if (!reader.ReadObject(root, -1, name) || !reader.BindReferences()) {
    error = reader.error;
    return nullptr;
  }
  return made;
}

// Uses the first part that is not null and ignores the rest. Failures are logged here, since the
// caller gets only a null pointer.
std::shared_ptr<ObjectTemplate> ObjectTemplate::FromDataAsset(const DataAsset& asset) {
  const std::shared_ptr<TextAsset>* text = nullptr;
  for (const auto& part : asset.parts)
    if (part) {
      text = &part;
      break;
    }
  if (!text) {
    Debug::LogError(asset.name + ": the template's resource holds no text");
    return nullptr;
  }
  std::string error;
  auto made = Parse(asset.name, (*text)->bytes, asset.name + ".asset", error);
  if (!made) Debug::LogError(error);
  return made;
}

// The file name serves only as a prefix for error messages.
std::shared_ptr<ObjectTemplate> ObjectTemplate::Parse(std::string name, std::string_view text, std::string_view file,
                                                      std::string& error) {
  DataNode root;
  std::string parseError;
  if (!DataNode::ParseYaml(text, root, parseError)) {
    error = std::string(file) + ": " + parseError;
    return nullptr;
  }
  return FromNode(std::move(name), root, file, error);
}

GameObject* ObjectTemplate::Instantiate(Transform* parent) const {
  if (nodes_.empty()) return nullptr;
  if (unloaded()) {
    Debug::LogError("template " + name() + " was unloaded with its bundle");
    return nullptr;
  }
  // Runs parallel to nodes_, so a node's parent or binding target is found by the same index.
  std::vector<GameObject*> made(nodes_.size(), nullptr);
  for (size_t i = 0; i < nodes_.size(); ++i) {
    const Node& node = nodes_[i];
    GameObject* go;
    // The parent's entry is already filled, as parents come first. The root goes under the
    // caller's transform, which may be null.
    Transform* under = node.parent < 0 ? parent : made[static_cast<size_t>(node.parent)]->transform();
    if (node.rect) {
      go = GameObject::CreateUI(node.name, nullptr);
    } else {
      go = GameObject::Create(node.name);
    }
    // The root stays inactive while the tree is made, so no component wakes before its
    // references are bound.
    if (i == 0) go->SetActive(false);
    else go->SetActive(node.active);
    // Parented before the local position, rotation and scale are set, so the template's values are
    // the ones that remain.
    if (under) go->transform()->SetParent(under, false);
    go->layer(node.layer);
    go->tag(node.tag);
    Transform* t = go->transform();
    t->localPosition(node.position);
    t->localRotation(node.rotation);
    t->localScale(node.scale);
    if (node.rect) {
      // The cast is unchecked and relies on the object having come from CreateUI above.
      auto* rt = static_cast<RectTransform*>(t);
      rt->anchorMin(node.anchorMin);
      rt->anchorMax(node.anchorMax);
      rt->pivot(node.pivot);
      rt->sizeDelta(node.sizeDelta);
    }
    made[i] = go;
  }
  // Every component first: a reference may name a component of an object made later.
  std::vector<std::pair<Component*, const ComponentEntry*>> bound;
  for (size_t i = 0; i < nodes_.size(); ++i)
    for (const ComponentEntry& entry : nodes_[i].components) {
      // Each instance gets its own clone, so the prototype stays unchanged for the next call.
      Component* c = made[i]->AddComponent(entry.clone(*entry.prototype));
      if (!entry.bindings.empty()) bound.emplace_back(c, &entry);
    }
  for (auto& [c, entry] : bound)
    for (const Binding& b : entry->bindings) entry->bind(*c, b.field, b.index, made[static_cast<size_t>(b.target)]);
  // Comes last: the root takes its written state only after every binding is in place, and stays
  // inactive if the template says so.
  made[0]->SetActive(nodes_[0].active);
  return made[0];
}

}  // namespace engine
