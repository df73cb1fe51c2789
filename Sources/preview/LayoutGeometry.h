// Small pure helpers of the layout engine: display units, rectangle tests, angles, crop-mark room,
// zoom limits and the primitive operations on the partition object lists.
#pragma once

#include "preview/LayoutRecords.h"

#include <cstdint>
#include <string>

// Millimetres in the display unit (0 mm, 1 cm, 2 inch, 3 m, 4 foot; anything else mm).
double ToDisplayUnit(int displayUnit, double millimetres);
std::string UnitLabel(int displayUnit);

void ClearControlStrip(ControlStrip& strip);

// `same` becomes 0 when it is 1 and the value differs from `current`.
void MergeMixedInt(int current, int value, std::uint8_t& same);
// As MergeMixedInt, compared at 0.1 resolution.
void MergeMixedReal(double current, double value, std::uint8_t& same);

ScenePoint MakePoint(float x, float y);
SceneRect MakeRect(float x, float y, float w, float h);
SceneRect RectFromCorners(float x1, float y1, float x2, float y2);
bool PointInRect(float px, float py, float x, float y, float w, float h);
bool PointInRectMargin(float px, float py, float x, float y, float w, float h, float mx, float my);
bool PointNearPoint(float px, float py, float cx, float cy, float mx, float my);
// Closed rectangles intersect (shared edges count).
bool RectsTouch(const SceneRect& a, const SceneRect& b);
// Rectangles overlap by more than 0.002 mm.
bool RectsOverlap(const SceneRect& a, const SceneRect& b);
// Angle from vector (x1, y1) to (x2, y2) in degrees, 0..360.
double AngleBetween(double y1, double x1, double y2, double x2);
// Halves both while both are even; returns the numerator mod 2.
int ReduceFraction(int& numerator, int& denominator);

// Room reserved on each side of a page picture for its crop marks, mm.
float CropMarkMargin(const CropMarkSettings& marks);

// 0.05..256, and exactly 1 just around 1.
void ClampZoom(float& zoom);
// 0, 1, 2 or 3 quarter turns for an angle rounded to the nearest multiple of 90.
int RotationQuadrant(float angle);
// Angle brought into 0 .. 360 (360 excluded).
float NormalizeAngle(float angle);

// Partition object lists (null list: the documented neutral result).
int FirstSelectedRectObject(const RectObjectList* list);
int FirstSelectedLineObject(const LineObjectList* list);
void DeselectRectObjects(RectObjectList* list);
void DeselectLineObjects(LineObjectList* list);
int ClearRectObjects(RectObjectList* list);
int ClearLineObjects(LineObjectList* list);
int AddRectObject(RectObjectList* list, const RectObject& object);
int AddLineObject(LineObjectList* list, const LineObject& line);
int MergeLineObject(LineObjectList* list, const LineObject& line);
int SortRectObjects(RectObjectList* list);
int ClampLineObjects(const RectObjectList* rects, LineObjectList* lines, float sheetWidth, float sheetHeight);
int FindNeighbourLines(const LineObjectList* lines, int index, int& before, int& after);
int MoveRectEdges(RectObjectList* rects, const LineObject& line, float position);
int MoveLineEnds(LineObjectList* lines, int index, float position);
void RemoveRectObject(RectObjectList* list, int index);
void RemoveLineObject(LineObjectList* list, int index);
