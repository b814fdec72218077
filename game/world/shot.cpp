#include "game/world/shot.h"

#include "game/world/chara.h"

cShot::cShot(const cShot& other) {
    if (other.m_pShooter) other.m_pShooter->AddShot(this);
    if (other.m_pTarget) other.m_pTarget->AddLaunched(this, kLinkTarget);
}

cShot& cShot::operator=(const cShot& other) {
    if (this == &other) return *this;
    if (m_pShooter != other.m_pShooter) {
        DetachShooter();
        if (other.m_pShooter) other.m_pShooter->AddShot(this);
    }
    if (m_pTarget != other.m_pTarget) {
        DetachTarget();
        if (other.m_pTarget) other.m_pTarget->AddLaunched(this, kLinkTarget);
    }
    return *this;
}

cShot::~cShot() {
    DetachShooter();
    DetachTarget();
}

void cShot::DetachShooter() {
    if (m_pShooter) m_pShooter->RemoveShot(this);
    m_pShooter = nullptr;
}

void cShot::DetachTarget() {
    if (m_pTarget) m_pTarget->RemoveLaunched(this, kLinkTarget);
    m_pTarget = nullptr;
}
