/*
 * Holds the account record and timing pointers for derived steps, without owning them.
 */
#include "game/auth/AuthStep.h"

AuthStep::AuthStep(AccountData* data, const AuthTiming* timing, QObject* parent)
    : QObject(parent), m_data(data), m_timing(timing)
{}

AuthStep::~AuthStep() = default;
