// The root of every live object of a stage: body rectangle, displacement and
// own speed, drawn picture, screen rectangle, facing, scale and the base
// animation, with the clamps against the screen, the limit area and the stage
// and the tests against the screen, the vanish ranges and the block grid.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "engine/anime/anime_seq.h"

class cCharaBase;
class cCmdRun;
class cEdVanishRange;

class cObject;

// While the attack pass runs, the changes to what its look-ups at the
// forces read, in order: an object's placed hit areas, key, activity,
// invincibility, dying or attributes (kChanged), a character put at the end
// of its force's list (kAdded) or taken out of the lists (kRemoved). Null
// outside the pass.
struct cObjectChange {
    enum Kind : int { kChanged, kAdded, kRemoved };
    const cObject* object;
    Kind kind;
};
extern std::vector<cObjectChange>* ObjectChanges;
inline void NoteObjectChange(const cObject* object, cObjectChange::Kind kind = cObjectChange::kChanged) {
    if (ObjectChanges) ObjectChanges->push_back({object, kind});
}

// A hit rectangle in world dots with its offset from the body and its size,
// scaled and unscaled.
class cHitArea {
public:
    double m_dLeft = 0.0;
    double m_dTop = 0.0;
    double m_dRight = 0.0;
    double m_dBottom = 0.0;
    std::int32_t m_nOffsetX = 0;
    std::int32_t m_nOffsetY = 0;
    std::int32_t m_nWidth = 0;
    std::int32_t m_nHeight = 0;
    std::int32_t m_nBaseOffsetX = 0;
    std::int32_t m_nBaseOffsetY = 0;
    std::int32_t m_nBaseWidth = 0;
    std::int32_t m_nBaseHeight = 0;

    void Clear() { *this = cHitArea(); }
    // Sets the offsets and size, and keeps them as the unscaled base.
    void Set(int offsetX, int offsetY, int width, int height);
    // The base offsets and size times scale.
    void Scale(int scale);
    // Places the area at the object's truncated position.
    void PlaceX(double x);
    void PlaceY(double y);
};

// A span on one axis, [low, high].
struct cRangeSpan {
    double low = 0.0;
    double high = 0.0;
};

class cObject {
public:
    static constexpr std::int32_t kUnlimitedLife = 2147483647;

    cObject() = default;
    cObject(const cObject&) = default;
    cObject& operator=(const cObject&) = default;
    virtual ~cObject() = default;

    // Copies every field of the root part, the animation table included.
    virtual void CopyFrom(const cObject& other);
    virtual void SetScale(int newScale, int oldScale, int flag);
    virtual void ScaleHitAreas(int /*scale*/) {}
    virtual void AdjustYForScale(int /*newScale*/, int /*oldScale*/, int /*flag*/) {}
    virtual void UpdateHitRectX() {}
    virtual void UpdateHitRectY() {}
    virtual void SetCenter(double /*x*/, double /*y*/) {}
    // The ...AndStop forms also zero the command state's velocity.
    virtual void SetCenterAndStop(double /*x*/, double /*y*/, cCmdRun& /*run*/) {}
    virtual void SetCenterX(double /*x*/) {}
    virtual void SetCenterXAndStop(double /*x*/, cCmdRun& /*run*/) {}
    virtual void SetCenterY(double /*y*/) {}
    virtual void SetCenterYAndStop(double /*y*/, cCmdRun& /*run*/) {}

    // animeTable may be none: the base animation is then left as it is.
    void Setup(int key, int controlledBy, int inputNo, int blockProbe, int graphicNo,
               const AnimeSequenceTable* animeTable, int animeNo, int drawOffsetX,
               int drawOffsetY, int width, int height, int drawWidth, int drawHeight,
               int direction, int movementType, int level);
    // Movement type 0 to 3 to the flying fields; other values change nothing.
    void SetMovementType(int movementType);

    void ApplyScaleOffset(int newScale, int oldScale, int flag);
    void KeepCentreX(int newScale, int oldScale);

    int ApplyMoveX(int mode);
    int ApplyMoveY(int mode);
    // Moves speed toward 0 by the deceleration when on is set.
    void Decelerate(double& speed, int on) const;
    int FacingSign() const { return m_nDirection == 1 ? 1 : -1; }
    int ClampX(int mode);
    int ClampY(int mode);

    void UpdateScreenRect();
    void UpdateDrawRect();
    int IsOnScreen() const;
    int IsOnScreenAxes(int ignoreX, int ignoreY) const;
    int IsInsideArea(int wholeStage) const;
    int IsOutOfRange(const cEdVanishRange& range) const;

    int OverlapsRect(double left, double top, double right, double bottom) const;
    static int RectOverlap(const double a[4], const double b[4]);
    int IsRectInBlock() const;

    // Aiming (aim.cpp). The velocity of the given speed from one screen
    // point toward another, corrected for the auto-scroll; 1 when the point
    // is within one step and stopAtPoint is set.
    int AimVelocity(double& outX, double& outY, std::int32_t& outSide, const cObject* target, double fromX,
                    double fromY, double toX, double toY, double speed, int targetRelative, int axisMode,
                    int stopAtPoint) const;
    int AimVelocityX(double& outX, double& outY, std::int32_t& outSide, const cObject* target, double fromX,
                     double toX, double speed, int noCorrection, int stopAtPoint) const;
    int AimVelocityY(double& outX, double& outY, std::int32_t& outSide, const cObject* target, double fromY,
                     double toY, double speed, int noCorrection, int stopAtPoint) const;
    // This object's screen centre plus the command's target offsets, on the
    // axes the command's movement aims at.
    void TargetPoint(double& outX, double& outY, const cCmdRun& run) const;
    // Aims the command's velocity from this object's screen centre; on
    // arrival with "ブレを防止" the object is put on the point and stopped.
    void AimMove(cCmdRun& run, cObject* target, double toX, double toY, int noCorrection, int stopAtPoint);
    void AimMoveX(cCmdRun& run, cObject* target, double toX, int noCorrection, int stopAtPoint);
    void AimMoveY(cCmdRun& run, cObject* target, double toY, int noCorrection, int stopAtPoint);
    // The nearest character of the list to this object's screen centre.
    cCharaBase* FindNearest(const std::list<cCharaBase*>& list) const;
    int ScreenCenterX() const { return m_rcScreen[0] + m_nDrawWidth / 2; }
    int ScreenCenterY() const { return m_rcScreen[1] + m_nDrawHeight / 2; }

    static cRangeSpan RangeSpan(double pos, int size, int before, int after, int ownExtent);
    static int RangeContains(double pos, int size, double targetLow, double targetHigh,
                             int margin, int before, int after, int ownExtent, int checkHeight,
                             const cObject* other);

    // The fields the step reads in every sub-step (activation, moves,
    // clamps, block probes, screen rectangles, the attack pass) come first,
    // so that each pass reads few cache lines of an object; the rest follow.
    std::int32_t m_nKey = 0;
    std::int32_t m_bActive = 0;
    std::int32_t m_bOnScreen = 0;
    std::int32_t m_nDirection = 0;  // 0 left, 1 right
    std::int32_t m_nLifeTime = 0;
    std::int32_t m_nControlledBy = 0;
    std::int32_t m_nBlockProbe = 0;
    std::int32_t m_bFlying = 0;
    double m_dX = 0.0;
    double m_dY = 0.0;
    double m_dRight = 0.0;
    double m_dBottom = 0.0;
    double m_dSpeedX = 0.0;
    double m_dSpeedY = 0.0;
    double m_dOwnSpeedX = 0.0;
    double m_dOwnSpeedY = 0.0;
    double m_dDecel = 0.0;
    std::int32_t m_bDecelX = 0;
    std::int32_t m_bDecelY = 0;
    std::int32_t m_bScrollSync = 0;
    std::int32_t m_nWidth = 0;
    std::int32_t m_nHeight = 0;
    std::int32_t m_nBaseWidth = 0;
    std::int32_t m_nBaseHeight = 0;
    std::int8_t m_cBlockMode = 0;
    std::int16_t m_sLevel = 0;
    std::int32_t m_nLeftCol = 0;
    std::int32_t m_nTopRow = 0;
    std::int32_t m_nRightCol = 0;
    std::int32_t m_nBottomRow = 0;
    std::int32_t m_rcScreen[4] = {};  // left, top, right, bottom, inclusive
    std::int32_t m_nDrawOffsetX = 0;
    std::int32_t m_nDrawOffsetY = 0;
    std::int32_t m_nDrawWidth = 0;
    std::int32_t m_nDrawHeight = 0;
    std::int32_t m_nInputNo = 0;
    cAnimeSeq m_AnimeSeq;
    // Set-up values and those of drawing and scaling.
    std::int32_t m_nBaseDrawOffsetX = 0;
    std::int32_t m_nBaseDrawOffsetY = 0;
    std::int32_t m_nBaseDrawWidth = 0;
    std::int32_t m_nBaseDrawHeight = 0;
    std::int32_t m_nGraphicNo = 0;
    std::int8_t m_bAppeared = 0;
};
