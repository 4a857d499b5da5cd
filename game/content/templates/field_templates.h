#pragma once
// What stands on the field: a crop template for every crop kind, the obstacles, the cart templates of the
// match controller's cartPrefebs, the crash effect, and the turn markers.
//
// Crop pieces stay lean, since a field holds tens of thousands: a piece is an object with a trigger box
// (layer "Food", tag "Food") and its Food_Index, nothing else. The renderer draws the crops instanced per
// look from the pieces themselves.

#include <string>
#include <string_view>
#include <vector>

#include "game/content/templates/effects.h"
#include "game/content/templates/field_layout.h"
#include "game/data/crop_kinds.h"

class GameObject;
class Transform;

namespace content {

// The trigger box of one crop piece: footprint and height. Tops stay below kPivotHeight, so opponents'
// rays pass over the crops and see what stands among them.
struct CropPieceShape {
    float footprint;
    float height;
};
CropPieceShape cropPieceShape(const CropKindDef& kind);
// The colour of the leaves a standing crop of the kind covers the soil with (its look from the match camera).
Color cropBedColor(std::string_view kind);
// Where piece j of a template copy stands, relative to the copy's root (within the kind's cellSize).
Vector3 cropPieceOffset(const CropKindDef& kind, int piece);

GameObject* BuildCrop(const CropKindDef& kind);

// "Cart_1" … "Cart_13": entry no - 1 is the cart for look number no, coloured by the look's kind.
std::string cartTemplateName(int look);
std::vector<std::string> cartTemplateNames();

// Obstacle templates: each root is a solid tagged "Obstacle" with a child "Range", a larger trigger tagged
// "ObstacleRange" that clears the crops planted under it.
std::vector<std::string> obstacleTemplateNames();

// Crops, carts, obstacles and the crash effect.
void RegisterFieldTemplates();
std::vector<std::string> fieldTemplateNames();

// The four turn-marker volumes around `field`, as children of `parent`.
void BuildTurnMarkers(Transform* parent, const FieldRect& field);

}  // namespace content
