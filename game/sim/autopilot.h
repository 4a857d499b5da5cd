#pragma once
// Drives the player's stick the way a good player would: toward the densest standing crops, clear of the
// obstacles, the turn markers along the field's edges and the opponents' heads. It only moves the stick; the
// steering, the cutters and the match rules do the rest, so whatever it reaches a player can reach too.
//
// Each frame it tries a fan of headings. For each it follows the steering's own turn (full tilt, the
// steering's turn rate) and the train's speed for a short horizon, adds up the crops the cutter would take on
// the way and what lies further along that line, and throws out paths whose crash sensor would meet an
// obstacle or an opponent's body, or whose turn sensors would run into a marker. The crops are read into a
// coarse grid once, then recounted around the player every frame and everywhere every few frames.

#include <cstdint>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"

class PlayerControl;

namespace sim {

struct Stick {
    float x = 0;
    float y = 0;
};

// The full-tilt stick that makes the steering head along world direction `dir` (x, z) as seen through
// `camera` (world axes without one): the inverse of the steering's camera-relative reading.
Stick stickToward(const Transform* camera, Vector2 dir);

class Autopilot {
public:
    // The stick for the next frame, from the play scene as it stands; released (0, 0) when there is no
    // player vehicle to drive.
    Stick steer();
    Stick steerImpl();

    // What the last steer decided: the heading it aims for (degrees, 0 along +Z, 90 along +X) and whether
    // every heading it tried met a danger.
    float aimHeading() const { return aim_; }
    bool cornered() const { return cornered_; }

    struct Rect {
        float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
    };

private:
    struct Segment {
        Vector2 a, b;
        float radius = 0;
        Vector2 velocity;  // where it is heading, units per second
    };
    struct Vehicle {
        Vector2 pivot;
        float heading = 0;
        float speed = 0;
        float turnRate = 0;      // degrees per second at full tilt
        float cutterAhead = 0;   // from the pivot to the cutter's middle
        float cutterWidth = 0;
        float noseAhead = 0;     // from the pivot to the front of the crash sensor
        float noseHalfWidth = 0;
        float noseBack = 0;      // and to its back
        float sensorAhead = 0;   // the turn sensors' tips
        float sensorHalfSpan = 0;
    };

    bool readVehicle(PlayerControl& steering, Vehicle& out);
    void snapshotField();
    void refreshCells(int fromX, int toX, int fromZ, int toZ);
    void refreshAround(Vector2 at, float radius);
    void refreshAll();
    void readOpponents(const GameObject* playerRoot);
    float density(Vector2 at) const;        // crops per square unit, fine grid
    float farDensity(Vector2 at) const;     // the same, smoothed over the coarse grid
    float planHeading(const Vehicle& v, float heading, bool& crashes) const;
    bool sensorMeetsDanger(const Vehicle& v, Vector2 pivot, Vector2 forward, float t) const;
    bool sensorsMeetMarker(Vector2 left, Vector2 right) const;

    // The field: fine cells listing their crop pieces, and how many still stand.
    bool haveField_ = false;
    int snapshotTries_ = 0;
    Rect field_;
    int nx_ = 0, nz_ = 0;
    std::vector<std::uint32_t> cellStart_;
    std::vector<Ref<GameObject>> pieces_;
    std::vector<std::uint16_t> standing_;
    int cnx_ = 0, cnz_ = 0;
    std::vector<float> coarse_;
    Vector2 goal_;
    bool haveGoal_ = false;

    std::vector<Rect> obstacles_;
    std::vector<Rect> markers_;
    std::vector<Segment> opponents_;
    std::vector<Rect> nearObstacles_;  // the ones this frame's plans can reach
    std::vector<Segment> nearOpponents_;

    // The vehicle's shape, measured on the head it was read from.
    Ref<GameObject> shapeOf_;
    Vehicle shape_;
    long long shapeFrame_ = 0;

    long long frames_ = 0;
    float aim_ = 0;
    bool haveAim_ = false;
    bool cornered_ = false;
};

}  // namespace sim
