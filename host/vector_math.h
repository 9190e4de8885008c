/*
 * Component-wise sum, difference and scaling, the dot product and the right-handed cross product
 * of Vector3d values, each returning a new value and leaving its arguments as they were.
 */
#pragma once
// The vector arithmetic of the viewer's camera and of its renderer.

#include "sdk/viewer_records.h"

namespace talmora
{

inline viewer::Vector3d Add(const viewer::Vector3d& a, const viewer::Vector3d& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

inline viewer::Vector3d Sub(const viewer::Vector3d& a, const viewer::Vector3d& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

inline viewer::Vector3d Scale(const viewer::Vector3d& a, double f)
{
    return {a.x * f, a.y * f, a.z * f};
}

inline double Dot(const viewer::Vector3d& a, const viewer::Vector3d& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline viewer::Vector3d Cross(const viewer::Vector3d& a, const viewer::Vector3d& b)
{
    // Right-handed: x (1,0,0) crossed with y (0,1,0) gives z (0,0,1).
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

} // namespace talmora
