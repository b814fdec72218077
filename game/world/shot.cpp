#include "game/world/shot.h"

#include "game/world/chara.h"

cShot::cShot(const cShot& other) : cObject(other) {
    CopyShotFields(other);
    if (other.m_pShooter) other.m_pShooter->AddShot(this);
}

cShot& cShot::operator=(const cShot& other) {
    if (this == &other) return *this;
    cObject::operator=(other);
    CopyShotFields(other);
    if (m_pShooter != other.m_pShooter) {
        DetachShooter();
        if (other.m_pShooter) other.m_pShooter->AddShot(this);
    }
    return *this;
}

cShot::~cShot() { DetachShooter(); }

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
