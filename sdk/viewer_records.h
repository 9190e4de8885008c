#pragma once
// The records that cross the boundary between the plugin and the viewer, with the callback types
// of the viewer's events. The layouts are the viewer's binary ones: every width and every unused
// byte is part of the record, and the static_asserts below keep them so.

#include <cstddef>
#include <cstdint>

#include "platform/win32/win_types.h"

namespace viewer
{

struct ApiVersion
{
    int32_t major_version;
    int32_t minor_version;
};

// Six wide texts; the pointers stay valid while the plugin object lives.
struct PluginInfo
{
    const char16_t* name;
    const char16_t* company;
    const char16_t* web_page;
    const char16_t* contact;
    const char16_t* description;
    const char16_t* data_dir;
};

// type: the request code on the way in, the result code written back over it.
struct PluginMessage
{
    int32_t type;
    uint8_t unused[4];
    uint64_t payload1;
    uint64_t payload2;
    uint64_t payload3;
};

struct RelativePos
{
    uint64_t id;
    double x;
    double y;
    double z;
};

// Visible when both value and flag are non-zero.
struct ObjectState
{
    int32_t value;
    uint8_t flag;
    uint8_t unused[3];
};

struct CameraPos
{
    double values[10];
    uint8_t flag;
};

struct Vector3d
{
    double x;
    double y;
    double z;
};

// fov in whole degrees; 0 is an orthogonal projection, where zoom gives the scale.
struct DirectionCamera
{
    Vector3d view_point;
    Vector3d direction;
    Vector3d up;
    double zoom;
    int32_t fov;
    uint8_t unused[4];
};

// The direction is the viewer's: the opposite of the one BCF files carry.
struct CuttingPlane
{
    Vector3d direction;
    Vector3d location;
};

struct LinePoint
{
    uint64_t reserved;
    double x;
    double y;
    double z;
};

struct Line
{
    LinePoint start;
    LinePoint end;
    uint32_t color;
    int32_t flag1;
    int32_t flag2;
    int32_t flag3;
};

struct ObjectInfo
{
    uint64_t id;
    const char16_t* name;
    const char16_t* type_name;
    uint64_t parent;
};

struct ObjectInfo2
{
    uint64_t id;
    uint64_t project;
    const char16_t* type_name;
    const char16_t* name;
    uint64_t entity_id;
    const char16_t* guid;
};

struct TabSheetPlacement
{
    int32_t sheet;
    int32_t placement;
    RECT rect;
};

struct TabSheetChange
{
    int32_t sheet;
    int32_t active;
};

// The events' callbacks. The button, draw-object and gallery callbacks ask the viewer for the id.
typedef void (*EventCallback)();
typedef void (*TabSheetPlacementCallback)(TabSheetPlacement* placement);
typedef void (*TabSheetChangeCallback)(TabSheetChange* change);
typedef bool (*PluginMessageCallback)(const char16_t* sender, PluginMessage* message);

static_assert(sizeof(ApiVersion) == 8);
static_assert(sizeof(PluginInfo) == 48 && offsetof(PluginInfo, data_dir) == 40);
static_assert(sizeof(PluginMessage) == 32 && offsetof(PluginMessage, payload1) == 8 &&
              offsetof(PluginMessage, payload2) == 16 && offsetof(PluginMessage, payload3) == 24);
static_assert(sizeof(RelativePos) == 32 && offsetof(RelativePos, x) == 8);
static_assert(sizeof(ObjectState) == 8 && offsetof(ObjectState, flag) == 4);
static_assert(sizeof(CameraPos) == 88 && offsetof(CameraPos, flag) == 80);
static_assert(sizeof(Vector3d) == 24);
static_assert(sizeof(DirectionCamera) == 88 && offsetof(DirectionCamera, zoom) == 72 &&
              offsetof(DirectionCamera, fov) == 80);
static_assert(sizeof(CuttingPlane) == 48 && offsetof(CuttingPlane, location) == 24);
static_assert(sizeof(Line) == 80 && offsetof(Line, end) == 32 && offsetof(Line, color) == 64 &&
              offsetof(Line, flag1) == 68 && offsetof(Line, flag3) == 76);
static_assert(offsetof(ObjectInfo, name) == 8);
static_assert(sizeof(ObjectInfo2) == 48 && offsetof(ObjectInfo2, guid) == 40);

} // namespace viewer

// The 3D label given to draw_label; id and x, y, z have the layout of viewer::RelativePos, so that
// get_clicked_pos can write into them.
struct LabelInfo
{
    uint32_t color;
    uint8_t unused[4];
    uint64_t id;
    double x;
    double y;
    double z;
    const char16_t* title;
    const char16_t* text;
    int32_t style;
    int32_t bottom;
};

static_assert(sizeof(LabelInfo) == 64 && offsetof(LabelInfo, id) == 8 && offsetof(LabelInfo, title) == 40 &&
              offsetof(LabelInfo, text) == 48 && offsetof(LabelInfo, style) == 56 &&
              offsetof(LabelInfo, bottom) == 60);
