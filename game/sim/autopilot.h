#pragma once
// Drives the player's stick the way a good player would: toward the densest standing crops, clear of the
// obstacles, the turn markers along the field's edges and the opponents' heads. It only moves the stick; the
// steering, the cutters and the match rules do the rest, so whatever it reaches a player can reach too.
//
// Every other frame it tries a fan of headings. For each it follows the steering's own turn (full tilt, the
// steering's turn rate) at the train's speed for a short horizon, adds up the crops the cutter would take on
// the way and, for less, what lies further along that line, and throws out paths on which the crash sensor
// would meet an obstacle or an opponent's body, or the turn sensors a marker. The crops are read once into
// a grid of small cells; the cells around the vehicles are recounted at every plan, the rest a few rows
// at a time. The human-like drivers plan with it too, limited to what the match camera shows and with a
// person's judgement (`Sight`, `Judgement`).

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"

class Detector;
class FrontPoint;
class PlayerControl;
class TURN_DETECT;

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
    // What the driver can see: the whole field at every moment, or only the ground the match camera shows
    // (the crops there as they stand, the rest as last seen; opponents and obstacles only while on screen).
    enum class Sight { WholeField, OnScreen };

    // `planFrames`: a new plan every this many calls of steer().
    explicit Autopilot(Sight sight = Sight::WholeField, int planFrames = 2);

    // The stick for the next frame, from the play scene as it stands; released (0, 0) when there is no
    // player vehicle to drive.
    Stick steer();

    // What the last steer decided: the heading it aims for (degrees, 0 along +Z, 90 along +X), and whether
    // every heading it tried met a danger.
    float aimHeading() const { return aim_; }
    bool cornered() const { return cornered_; }

    // A rectangle on the ground, in world x and z.
    struct Rect {
        float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
    };

    // How well the driver judges what it sees; the defaults are the autopilot's own.
    struct Judgement {
        float caution = 1;  // scales the room kept from obstacles and opponents
        int blur = 0;       // crops judged over (2 blur + 1)² cells around a point instead of its own cell
        // Each way's worth misjudged by this much (crop pieces, standard deviation), the same misjudgement
        // held for `whimPlans` plans: a preference for a direction, not a flicker.
        float whim = 0;
        int whimPlans = 8;
        float blindCost = 0;  // crop pieces a second a plan loses while its nose is off the screen
        std::uint64_t seed = 0;
    };
    void setJudgement(const Judgement& judgement) { judgement_ = judgement; }
    // The next plan starts from this pose (world x and z, heading in degrees) instead of the vehicle's own:
    // where a driver whose hand comes late expects the vehicle to be by the time it acts.
    void planFrom(Vector2 pivot, float heading) {
        startOverride_ = true;
        startPivot_ = pivot;
        startHeading_ = heading;
    }

    // The ground the main camera shows on a 16:9 screen, corners in order; false without a camera.
    static bool viewOnGround(std::array<Vector2, 4>& corners);

private:
    // An opponent's body: a segment with a radius, and where it is heading, units per second.
    struct Body {
        Vector2 a, b;
        float radius = 0;
        Vector2 velocity;
        float speed = 0;
    };
    // The player's vehicle as the plans need it; distances ahead of and beside the pivot, world units.
    struct Vehicle {
        Vector2 pivot;
        float heading = 0;
        float speed = 0;
        float turnRate = 0;  // degrees per second at full tilt
        float cutterAhead = 0;
        float cutterWidth = 1;
        float noseFront = 0;  // the crash sensor
        float noseBack = 0;
        float noseHalfWidth = 0.5f;
        float noseReach = 0.5f;  // from the sensor's middle to its corners
        float sensorAhead = 0;   // the turn sensors' tips
        float sensorHalfSpan = 0;
    };

    bool readVehicle(PlayerControl& steering, Vehicle& out);
    void measureShape(const Transform& head, const Vehicle& pose);
    void snapshotField(Vector2 from);
    void refreshCells(int fromX, int toX, int fromZ, int toZ);
    void refreshAround(Vector2 at, float radius);
    void sweepRows(Vector2 from);
    void pickGoal(Vector2 from);
    void readOpponents(const GameObject* playerRoot);
    void gatherNear(const Vehicle& v);
    float density(Vector2 at) const;     // standing crops per square unit, small cells
    float farDensity(Vector2 at) const;  // the same over larger cells, smoothly interpolated
    float judgedDensity(Vector2 at) const;
    float misjudgement(float heading) const;
    // `room` scales the distances kept from dangers: 1 normally, 0 to find a way out when cornered.
    float chooseHeading(const Vehicle& v, float room, bool& cornered) const;
    float planHeading(const Vehicle& v, float heading, float room, bool& crashes) const;
    bool sensorMeetsDanger(const Vehicle& v, Vector2 pivot, Vector2 forward, float t, float room) const;
    bool sensorsMeetMarker(const Vehicle& v, Vector2 pivot, Vector2 forward) const;
    bool onScreen(Vector2 at, float margin) const;
    void lookAround();
    void finishSweep(Vector2 from);

    Sight sight_;
    Judgement judgement_;
    bool startOverride_ = false;
    Vector2 startPivot_;
    float startHeading_ = 0;
    int planFrames_;
    // Where the camera looked at the last plan (Sight::OnScreen).
    std::array<Vector2, 4> view_{};
    bool haveView_ = false;
    int plansSinceSweep_ = 0;
    std::vector<bool> obstacleSeen_;

    // The field: small cells listing their crop pieces, and how many of them still stand.
    bool haveField_ = false;
    long long nextSnapshot_ = 0;
    Rect field_;
    int nx_ = 0, nz_ = 0;
    std::vector<std::uint32_t> cellStart_;
    std::vector<Ref<GameObject>> pieces_;
    std::vector<std::uint16_t> standing_;
    int sweepRow_ = 0;
    int cnx_ = 0, cnz_ = 0;
    std::vector<float> coarse_;
    Vector2 goal_;
    bool haveGoal_ = false;

    std::vector<Rect> obstacles_;
    std::vector<Rect> markers_;
    std::vector<Body> opponents_;
    // The ones this frame's plans can reach.
    std::vector<Rect> nearObstacles_;
    std::vector<Rect> nearMarkers_;
    std::vector<Body> nearOpponents_;

    // The parts the vehicle's shape is measured on, found once per head.
    Ref<GameObject> shapeOf_;
    Ref<FrontPoint> cutter_;
    Ref<Detector> nose_;
    std::vector<Ref<TURN_DETECT>> turnSensors_;
    Vehicle shape_;
    long long shapeMeasuredAt_ = 0;

    long long frames_ = 0;
    float aim_ = 0;
    bool haveAim_ = false;
    bool cornered_ = false;
};

}  // namespace sim
