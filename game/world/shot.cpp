#include "game/world/shot.h"

#include "game/world/chara.h"

cShot::cShot(const cShot& other) {
    if (other.m_pShooter) other.m_pShooter->AddShot(this);
}

cShot& cShot::operator=(const cShot& other) {
    if (this != &other && m_pShooter != other.m_pShooter) {
        DetachShooter();
        if (other.m_pShooter) other.m_pShooter->AddShot(this);
    }
    return *this;
}

cShot::~cShot() { DetachShooter(); }

void cShot::DetachShooter() {
    if (m_pShooter) m_pShooter->RemoveShot(this);
    m_pShooter = nullptr;
}
