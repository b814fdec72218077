// Aiming, waves and the search of characters. The aiming members of cObject
// are declared in object.h and defined in aim.cpp.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

class cCharaBase;

// 1/sqrt(2), for diagonal moves.
extern const double kDiagonalFactor;

// A per-second value as a per-sub-step one: value / D / 60.
double PerSecondToSubStep(double value);

// The speed of a sine wave at the accumulator angle (sub-steps times the
// frequency in degrees); the angle then advances by step and wraps at
// D x 360.
double WaveSpeed(double amplitude, int frequency, double& angle, double step, double phase);
// The change of that speed over one step.
double WaveSpeedChange(double amplitude, int frequency, double& angle, double step, double phase);

// The filters of the character searches, applied in the order of the fields.
struct cCharaFilter {
    std::int32_t byGroup = 0;  // the force must equal group
    std::int32_t group = 0;
    std::int32_t byVariable = 0;  // variable varIndex compared with value by op
    std::int32_t varIndex = 0;
    std::int32_t value = 0;
    std::int32_t op = 0;  // 0 =, 1 !=, 2 >=, 3 <=, 4 >, 5 <, 6 divisible, 7 not divisible
    std::int32_t excludeKey = 0;  // skip the character whose m_nKey is key
    std::int32_t excludeAttr1 = 0;  // skip invincible attribute 1
    std::int32_t excludeAttr2 = 0;  // skip invincible attribute 2
    std::int32_t excludeBlockChara = 0;
    std::int32_t key = 0;
};

// 1 when the character passes the filters (a dying one never does).
int PassesFilter(const cCharaBase& chara, const cCharaFilter& filter);

// The character of the list whose screen centre is nearest to (x, y) by the
// sum of the axis distances; the first of equal ones. Mode 0: active ones on
// screen, else active ones off screen; 1 all active ones; 2 active ones on
// screen; other modes none.
cCharaBase* FindNearestFiltered(double x, double y, const std::list<cCharaBase*>& list, int mode,
                                const cCharaFilter& filter);
// FindNearestFiltered with the stage's on-screen setting, skipping only
// invincible attribute 2.
cCharaBase* FindNearestDefault(double x, double y, const std::list<cCharaBase*>& list);
// The first character of the list that passes the filters.
cCharaBase* FindInList(const std::list<cCharaBase*>& list, const cCharaFilter& filter);

struct cCharaIdPair {
    cCharaBase* chara = nullptr;
    std::int32_t id = 0;
};
// Scans from the last pair to the first: the first character with the pair
// id, with m_nBlockProbe equal to kind (unless anyKind), that passes.
cCharaBase* FindInIdList(const std::vector<cCharaIdPair>& pairs, std::int32_t id, std::int32_t kind,
                         int anyKind, const cCharaFilter& filter);

// The picture of a shot's graphic: with sysMemCopies (the renderer keeps
// system-memory copies 18 numbers further on), variant 0 takes the copy when
// the picture is not loaded, other variants take the copy when it is loaded.
int ShotGraphicNo(int pictureNo, int variant, int sysMemCopies);
