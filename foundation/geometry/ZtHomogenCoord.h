// A homogeneous coordinate (x, y, z, w): the position of a light, where w = 0
// marks a direction. Polymorphic so that attributes can carry it as a base.
#ifndef MORLOX_FOUNDATION_GEOMETRY_ZTHOMOGENCOORD_H
#define MORLOX_FOUNDATION_GEOMETRY_ZTHOMOGENCOORD_H

#include <iosfwd>

class ZtHomogenCoord
{
public:
    ZtHomogenCoord() : x(0.0f), y(0.0f), z(0.0f), w(0.0f) {}
    ZtHomogenCoord(const ZtHomogenCoord& other) = default;
    ZtHomogenCoord(float px, float py, float pz, float pw) : x(px), y(py), z(pz), w(pw) {}
    virtual ~ZtHomogenCoord();

    ZtHomogenCoord& operator=(const ZtHomogenCoord& other) = default;

    void set(float px, float py, float pz, float pw);
    void set(const float v[4]);
    void get(float v[4]) const;

    // In place: the row vector (x, y, z, w) times the 4x4 matrix whose rows
    // are the four given coordinates; no division by w.
    void transform(const ZtHomogenCoord rows[4]);

    float x;
    float y;
    float z;
    float w;
};

// "[ x  y  z  w ]", each value as a double with the stream's settings.
std::ostream& operator<<(std::ostream& os, const ZtHomogenCoord& h);

#endif
