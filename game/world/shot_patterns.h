// Formations: where each object of a shot or summon command is placed and
// with which velocity, and the clones that repeat a formation.
#pragma once

#include "game/world/shot.h"

class cCharaBase;

// The direction code (2 to 11) of the record's direction choice for a
// shooter; inputDir is the code of the input direction the running flow
// started with. Values outside the choice table count as the front.
int ShotDirection(int choice, int facing, int inputDir);
// The base angle of a direction code, degrees (0 left, 90 up, 180 right).
int ShotBaseAngle(int code);

// The shot command's worker: the formation once per clone. inputDir as above.
void SpawnShots(cShotList& list, cCharaBase& shooter, int kind, cEdShot& shot, int inputDir);
// One run of the record's formation; nothing for a formation outside the table.
void RunFormation(cShotList& list, cCharaBase& shooter, int kind, cEdShot& shot, ShotSpawnParams& spawn);

void ShotPatternStraightA(cShotList& list, cCharaBase& shooter, int kind, cEdShot& shot, ShotSpawnParams& spawn);
void ShotPatternStraightB(cShotList& list, cCharaBase& shooter, int kind, cEdShot& shot, ShotSpawnParams& spawn);
void ShotPatternSpread(cShotList& list, cCharaBase& shooter, int kind, cEdShot& shot, ShotSpawnParams& spawn);
void ShotPatternLightning(cShotList& list, cCharaBase& shooter, int kind, cEdShot& shot, ShotSpawnParams& spawn);
void ShotPatternExplosion(cShotList& list, cCharaBase& shooter, int kind, cEdShot& shot, ShotSpawnParams& spawn);
void ShotPatternSurround(cShotList& list, cCharaBase& shooter, int kind, cEdShot& shot, ShotSpawnParams& spawn);

// Placement of the formations.
void PlaceRowA(ShotSpawnParams& spawn, const cEdShot& shot, const cCharaBase& shooter);
void PlaceRowAAngled(ShotSpawnParams& spawn, const cEdShot& shot, const cCharaBase& shooter);
void PlaceRowB(ShotSpawnParams& spawn, const cEdShot& shot, const cCharaBase& shooter);
void PlaceRowBAngled(ShotSpawnParams& spawn, const cEdShot& shot, const cCharaBase& shooter);
void PlaceSpread(ShotSpawnParams& spawn, const cEdShot& shot, const cCharaBase& shooter);
void PlaceSpreadAngled(ShotSpawnParams& spawn, const cEdShot& shot, const cCharaBase& shooter);
void PlaceLightning(ShotSpawnParams& spawn, const cEdShot& shot, const cCharaBase& shooter, const cCharaBase& ref);
void PlaceLightningAngled(ShotSpawnParams& spawn, const cEdShot& shot, const cCharaBase& shooter,
                          const cCharaBase& ref);
void PlaceAtCentre(ShotSpawnParams& spawn, const cEdShot& shot, const cCharaBase& shooter);

// The angle from (x, y) to the centre of the shooter's aimed target; with a
// lead aim under the auto-scroll spawn dSpeed changes too.
int AimAngle(double x, double y, const cCharaBase& shooter, const cEdShot& shot, ShotSpawnParams& spawn);
// Puts the start on the ring around the shooter at the angle.
void LaunchPointAtAngle(ShotSpawnParams& spawn, const cCharaBase& shooter, double angle);
// The launch offsets of a clone, before truncation.
double LaunchOffsetX(const cEdShot& shot, int clone, int facing);
double LaunchOffsetY(const cEdShot& shot, int clone, int facing);
