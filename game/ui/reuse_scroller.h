#pragma once
// A recycling list over the engine's scroll view: only as many cell objects live as cover the
// visible area plus a margin. A cell that leaves one end is re-bound to the next item at the
// other end and moved there, so cells are made only while filling and destroyed only by a reset
// reload. List views derive from BaseController<T> and set CellData; cells derive from
// BaseCell<T> and show their item in UpdateContent. Nothing runs per frame: all work follows
// the scroll view's value-changed events and reloads.
#include <functional>
#include <list>
#include <utility>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

namespace varnel::ReuseScroller {

enum class Direction { Vertical = 0, Horizontal = 1 };

struct Layout {
  Direction direction = Direction::Vertical;
  bool reverse = false;  // the list starts at the bottom (vertical) or the right (horizontal)
};

// ---- Edge maths. All edges are distances along the axis from the list's start. ----

struct ContentAnchors {
  engine::Vector2 min, max;
};
// Where the content hangs in the visible area: the edge the list starts from. The minimum
// anchor is also the scroll view's normalised position of the list's start.
ContentAnchors ContentAnchorsFor(Layout layout);

// How far the content has scrolled from the list's start.
float ScrollOffset(Layout layout, engine::Vector2 contentPosition, engine::Vector2 contentSize);
float AxisLength(Layout layout, engine::Vector2 size);

struct CellEdges {
  float left = 0, top = 0, right = 0, bottom = 0;
};
float CellStart(Layout layout, const CellEdges& e);
float CellEnd(Layout layout, const CellEdges& e);

float StartPadding(Layout layout, const engine::Padding& p);
float EndPadding(Layout layout, const engine::Padding& p);

enum class Edge { Left, Top, Right, Bottom };
struct EdgePlacement {
  Edge edge;
  float value;
  bool operator==(const EdgePlacement&) const = default;
};
// The cell edge to set, and its value, to put a cell's start (or end) at distance d.
EdgePlacement PlaceStart(Layout layout, float d);
EdgePlacement PlaceEnd(Layout layout, float d);

// The length of the whole list: every cell, the gaps between neighbours and both end paddings.
float TotalLength(int count, const std::function<float(int)>& cellSize, float spacing,
                  float startPadding, float endPadding);
// The content is never shorter than the visible area.
inline float ContentLength(float total, float visible) {
  return visible < total ? total : visible;
}

// +1 when a change of the normalised position moves towards the list's end, -1 towards its
// start, 0 for none along the axis.
int ScrollTowards(Layout layout, engine::Vector2 delta);

// ---- Cells ----

// The geometry every cell shares, in the content's local space.
class BaseCellGeometry : public engine::Component {
 public:
  int dataIndex = -1;  // the bound item; -1 until first bound

  void Awake() override;
  engine::RectTransform* rectTransform() const { return rectTransform_.get(); }

  float Left() const;
  float Top() const;
  float Right() const;
  float Bottom() const;
  // Setting an edge moves the cell so the edge lies at v; the other anchored component is 0.
  void SetLeft(float v);
  void SetTop(float v);
  void SetRight(float v);
  void SetBottom(float v);
  void SetEdge(EdgePlacement p);
  CellEdges Edges() const { return {Left(), Top(), Right(), Bottom()}; }

  float Width() const;
  float Height() const;
  void SetWidth(float v);
  void SetHeight(float v);

  void SetAnchors(engine::Vector2 min, engine::Vector2 max);
  void SetOffsetVertical(float top, float bottom);
  void SetOffsetHorizontal(float left, float right);

 private:
  engine::RectTransform* Rect();

  engine::Ref<engine::RectTransform> rectTransform_;
};

template <class T>
class BaseCell : public BaseCellGeometry {
 public:
  virtual void UpdateContent(const T& item) = 0;
};

// ---- The list view ----

// Everything of the list that does not depend on the item type.
class BaseControllerCore : public engine::Component {
 public:
  Direction scrollDirection = Direction::Vertical;
  bool scrollReverse = false;
  // The cell template: builds one cell object (carrying a BaseCell) under the given parent.
  std::function<engine::GameObject*(engine::GameObject* parent)> cellObject;
  float defaultCellSize = 200;
  float spacing = 20;
  engine::Padding contentPadding;
  float activePadding = 0;

  void Awake() override;

  virtual float GetCellSize(int index) const;

  // Recomputes the content's length; isReset rebuilds from the list's start, else the live cells
  // are re-bound in place.
  void ReloadData(bool isReset);
  // The scroll view's value-changed handler (pos: the normalised position).
  void OnScrolled(engine::Vector2 pos);

  float ActiveHeadEdge() const;
  float ActiveTailEdge() const;
  float CellsHeadEdge() const;
  float CellsTailEdge() const;

  // The live cells in display order, the first nearest the list's start.
  const std::list<BaseCellGeometry*>& cells() const { return cells_; }
  engine::ScrollRect* scrollRect() const { return scrollRect_.get(); }

 protected:
  virtual int ItemCount() const = 0;
  virtual void ShowItem(BaseCellGeometry& cell, int index) = 0;
  virtual BaseCellGeometry* CellOf(engine::GameObject* object) const = 0;

  void ReuseCells(engine::Vector2 scrollVector);
  void FillCells();
  void UpdateCells();
  bool CreateCell(int index);
  void UpdateCell(BaseCellGeometry& cell, int index);

 private:
  Layout layout() const { return {scrollDirection, scrollReverse}; }
  bool SetUp();
  float Start(const BaseCellGeometry& cell) const { return CellStart(layout(), cell.Edges()); }
  float End(const BaseCellGeometry& cell) const { return CellEnd(layout(), cell.Edges()); }
  void PlaceStartAt(BaseCellGeometry& cell, float d);
  void PlaceEndAt(BaseCellGeometry& cell, float d);
  void ApplyCrossPadding(BaseCellGeometry& cell);
  void MoveCellFirstToLast();
  void MoveCellLastToFirst();

  engine::Ref<engine::RectTransform> rectTransform_;
  engine::Ref<engine::ScrollRect> scrollRect_;
  engine::Event<engine::Vector2>::Subscription scrolled_;
  engine::Event<>::Subscription languageChanged_;
  engine::Vector2 scrollPosition_;
  std::list<BaseCellGeometry*> cells_;
};

template <class T>
class BaseController : public BaseControllerCore {
 public:
  const std::vector<T>& CellData() const { return cellData_; }
  void SetCellData(std::vector<T> data) {
    cellData_ = std::move(data);
    ReloadData(true);
  }

 protected:
  int ItemCount() const override { return static_cast<int>(cellData_.size()); }
  void ShowItem(BaseCellGeometry& cell, int index) override {
    static_cast<BaseCell<T>&>(cell).UpdateContent(cellData_[index]);
  }
  BaseCellGeometry* CellOf(engine::GameObject* object) const override {
    return object ? object->GetComponent<BaseCell<T>>() : nullptr;
  }

  // A list view that edits items in place follows with ReloadData(false).
  std::vector<T> cellData_;
};

}  // namespace varnel::ReuseScroller
