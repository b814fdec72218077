#include "game/world/shot.h"

#include "game/world/chara.h"

cShot::cShot(const cShot& other) : cObject(other) {
    CopyShotFields(other);
    if (other.m_pShooter) other.m_pShooter->AddShot(this);
    if (other.m_pTarget) other.m_pTarget->AddLaunched(this, kLinkTarget);
}

cShot& cShot::operator=(const cShot& other) {
    if (this == &other) return *this;
    cObject::operator=(other);
    CopyShotFields(other);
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

void cShot::CopyShotFields(const cShot& other) {
    m_Shot = other.m_Shot;
    m_bAttack = other.m_bAttack;
    m_cValidFlowId = other.m_cValidFlowId;
    m_bDirectedImpact = other.m_bDirectedImpact;
}

void cShot::DetachShooter() {
    if (m_pShooter) m_pShooter->RemoveShot(this);
    m_pShooter = nullptr;
}

void cShot::DetachTarget() {
    if (m_pTarget) m_pTarget->RemoveLaunched(this, kLinkTarget);
    m_pTarget = nullptr;
}
