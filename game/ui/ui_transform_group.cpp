/*
 * Stores the layout of rect transforms as JSON text in the current skin's style entry and puts it
 * back later. CopyTransform captures and writes; UpdateTransform reads and applies, unless
 * editTransform is set. A group covers its object and the active objects below it, a UITransform
 * just its own rect, and both use the same array format. Snapshots carry no names: they are
 * matched to rects by position in the list, so the order of gathering is part of what the stored
 * text means.
 */
#include "game/ui/ui_transform_group.h"

#include <charconv>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game.h"

namespace varnel {

namespace {

constexpr const char* kNotAssigned = "Style asset is not assigned to ";

// The output has a point as decimal separator whatever the locale, which from_chars relies on when
// reading. Two decimals are kept, so an anchor of 0.333 comes back as 0.33. The largest float
// needs 39 digits, a sign, the point and two decimals, well within the buffer.
std::string Fixed2(float v) {
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 2);
  if (ec != std::errc()) return "0.00";
  return std::string(buffer, end);
}

std::string Text2(engine::Vector2 v) {
  const float values[] = {v.x, v.y};
  return SnapshotVectorText(values, 2);
}
std::string Text3(engine::Vector3 v) {
  const float values[] = {v.x, v.y, v.z};
  return SnapshotVectorText(values, 3);
}
// A missing or non-string member reads as zeros.
engine::Vector2 Read2(const nlohmann::json& object, const char* key) {
  float v[2] = {0, 0};
  if (auto it = object.find(key); it != object.end() && it->is_string())
    ReadSnapshotVector(it->get<std::string>(), v, 2);
  return {v[0], v[1]};
}
// Zeros for a missing member apply to localScale too, which then becomes 0 and not 1.
engine::Vector3 Read3(const nlohmann::json& object, const char* key) {
  float v[3] = {0, 0, 0};
  if (auto it = object.find(key); it != object.end() && it->is_string())
    ReadSnapshotVector(it->get<std::string>(), v, 3);
  return {v[0], v[1], v[2]};
}

// Depth first, parent before children. An inactive object drops out with all below it; an active
// one without a rect is passed over, but its children are still visited.
void Gather(engine::GameObject* o, std::vector<engine::Ref<engine::RectTransform>>& out) {
  if (!o->activeSelf()) return;
  if (auto* rect = engine::RectOf(o)) out.emplace_back(rect);
  for (std::size_t i = 0; i < o->childCount(); ++i) Gather(o->GetChild(i), out);
}

// The style's current entry, when it holds a text (or may take one, for a capture).
TransformStyle* CurrentEntry(const std::shared_ptr<UITransformStyle>& style) {
  if (!style) return nullptr;
  // currentStyle is called for its const result, but the asset itself is held as non-const, so
  // CopyTransform may write through the pointer. It points into the styles vector and is valid
  // only until that vector changes.
  return const_cast<TransformStyle*>(style->currentStyle());
}

void Restore(const std::shared_ptr<UITransformStyle>& style, const engine::GameObject* owner,
             const std::vector<engine::RectTransform*>& rects) {
  const TransformStyle* entry = CurrentEntry(style);
  // An entry with no stored text counts as unassigned: the layout stays untouched.
  if (!entry || entry->_transformJson.empty()) {
    VLOG(kNotAssigned << owner->name());
    return;
  }
  const auto snapshots = ReadTransformSnapshots(entry->_transformJson);
  // The shorter list sets the limit: with three snapshots and five rects the last two keep their
  // layout. A null rect is skipped but still uses up its snapshot.
  for (std::size_t i = 0; i < snapshots.size() && i < rects.size(); ++i)
    if (rects[i]) ApplyTransform(snapshots[i], *rects[i]);
}

}  // namespace

std::string SnapshotVectorText(const float* values, int count) {
  std::string out = "(";
  for (int i = 0; i < count; ++i) {
    if (i > 0) out += ", ";
    out += Fixed2(values[i]);
  }
  return out + ")";
}

// Reads "(1.00, -2.50)" by stripping the outer brackets and spaces, then cutting at commas, which
// gives 1 and -2.5. Components the text lacks stay 0, and extra ones are ignored.
void ReadSnapshotVector(const std::string& text, float* values, int count) {
  for (int i = 0; i < count; ++i) values[i] = 0;
  std::string_view rest(text);
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '(')) rest.remove_prefix(1);
  while (!rest.empty() && (rest.back() == ' ' || rest.back() == ')')) rest.remove_suffix(1);
  for (int i = 0; i < count && !rest.empty(); ++i) {
    const std::size_t comma = rest.find(',');
    // Without a comma the position is npos, and substr takes all that is left.
    std::string_view part = rest.substr(0, comma);
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    // from_chars accepts neither leading spaces nor a plus sign, so both go first.
    if (!part.empty() && part.front() == '+') part.remove_prefix(1);
    float v = 0;
    auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
    // Text that is no number gives 0; characters after a number are ignored.
    values[i] = ec == std::errc() ? v : 0;
    (void)ptr;
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
}

TransformSnapshot CaptureTransform(const engine::RectTransform& rect) {
  TransformSnapshot s;
  s.anchoredPosition = rect.anchoredPosition();
  s.anchorMax = rect.anchorMax();
  s.anchorMin = rect.anchorMin();
  s.localScale = rect.localScale();
  s.sizeDelta = rect.sizeDelta();
  s.pivot = rect.pivot();
  s.eulerAngles = rect.eulerAngles();
  return s;
}

void ApplyTransform(const TransformSnapshot& s, engine::RectTransform& rect) {
  rect.SetAnchoredPosition(s.anchoredPosition);
  rect.SetAnchorMax(s.anchorMax);
  rect.SetAnchorMin(s.anchorMin);
  rect.SetLocalScale(s.localScale);
  rect.SetSizeDelta(s.sizeDelta);
  rect.SetPivot(s.pivot);
  rect.SetEulerAngles(s.eulerAngles);
}

std::string WriteTransformSnapshots(const std::vector<TransformSnapshot>& snapshots) {
  // Written by hand so the members keep their fixed order.
  std::string out = "[";
  for (std::size_t i = 0; i < snapshots.size(); ++i) {
    const TransformSnapshot& s = snapshots[i];
    if (i > 0) out += ",";
    // Values hold only numbers, brackets, commas and spaces, so the strings need no escaping.
    out += "{\"anchoredPosition\":\"" + Text2(s.anchoredPosition) + "\",\"anchorMax\":\"" +
           Text2(s.anchorMax) + "\",\"anchorMin\":\"" + Text2(s.anchorMin) +
           "\",\"localScale\":\"" + Text3(s.localScale) + "\",\"sizeDelta\":\"" +
           Text2(s.sizeDelta) + "\",\"pivot\":\"" + Text2(s.pivot) + "\",\"eulerAngles\":\"" +
           Text3(s.eulerAngles) + "\"}";
  }
  return out + "]";
}

std::vector<TransformSnapshot> ReadTransformSnapshots(const std::string& text) {
  std::vector<TransformSnapshot> out;
  // With exceptions turned off, malformed text yields a discarded value, which is no array and so
  // ends in the branch below.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (!doc.is_array()) {
    VLOG("transform snapshot: not a JSON array");
    return out;
  }
  for (const auto& object : doc) {
    if (!object.is_object()) {
      // A default snapshot holds the place, so the ones after it still meet their own rects.
      out.emplace_back();
      continue;
    }
    TransformSnapshot s;
    s.anchoredPosition = Read2(object, "anchoredPosition");
    s.anchorMax = Read2(object, "anchorMax");
    s.anchorMin = Read2(object, "anchorMin");
    s.localScale = Read3(object, "localScale");
    s.sizeDelta = Read2(object, "sizeDelta");
    s.pivot = Read2(object, "pivot");
    s.eulerAngles = Read3(object, "eulerAngles");
    out.push_back(s);
  }
  return out;
}

const std::vector<engine::Ref<engine::RectTransform>>& UITransformGroup::rects() {
  // Gathers once, at the first call; objects added or activated later do not join. The flag, not
  // the list's size, marks this, so an empty result is not gathered again.
  if (!gathered_) {
    gathered_ = true;
    Gather(gameObject(), _rectsOfChildrenIncludingParent);
  }
  return _rectsOfChildrenIncludingParent;
}

void UITransformGroup::CopyTransform() {
  TransformStyle* entry = CurrentEntry(_style);
  if (!entry) {
    VLOG(kNotAssigned << gameObject()->name());
    return;
  }
  std::vector<TransformSnapshot> snapshots;
  for (const auto& rect : rects())
    if (rect) snapshots.push_back(CaptureTransform(*rect));
  entry->_transformJson = WriteTransformSnapshots(snapshots);
}

void UITransformGroup::UpdateTransform() {
  // Comes before the edit check, so the list is fixed at the first call even while editing.
  const auto& gathered = rects();
  if (editTransform) return;
  std::vector<engine::RectTransform*> list;
  // A destroyed rect goes in as null and keeps the positions of those after it.
  for (const auto& rect : gathered) list.push_back(rect.get());
  Restore(_style, gameObject(), list);
}

void UITransformGroup::UpdateUI() {
  if (Game::modifyUIWhilePlaying) UpdateTransform();
}

void UITransform::CopyTransform() {
  TransformStyle* entry = CurrentEntry(_style);
  auto* rect = engine::RectOf(gameObject());
  if (!entry || !rect) {
    VLOG(kNotAssigned << gameObject()->name());
    return;
  }
  // An array of one, so that ReadTransformSnapshots can read it back.
  entry->_transformJson = WriteTransformSnapshots({CaptureTransform(*rect)});
}

void UITransform::UpdateTransform() {
  if (editTransform) return;
  // The rect may be null for an object without one; Restore skips it.
  Restore(_style, gameObject(), {engine::RectOf(gameObject())});
}

void UITransform::UpdateUI() {
  if (Game::modifyUIWhilePlaying) UpdateTransform();
}

}  // namespace varnel
