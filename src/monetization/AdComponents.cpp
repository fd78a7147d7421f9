/*
 * Hands the ad component types to the scene registry in one call, from the tier and the network
 * controllers to the façade and diagnostics. A new one needs its include and its Register line
 * here.
 */
#include "monetization/AdComponents.h"

#include "monetization/AdmobLogs.h"
#include "monetization/AdmobMonetization.h"
#include "monetization/EcpmBasedAdmob.h"
#include "monetization/FetchJsonData.h"
#include "monetization/MonetizationManager.h"
#include "monetization/TestAdNetworks.h"
#include "monetization/ZevraMonetization.h"
#include "platform/scene/ComponentRegistry.h"

void RegisterAdComponents(tf::ComponentRegistry& registry) {
    registry.Register<EcpmBasedAdmob>();
    registry.Register<AdmobMonetization>();
    registry.Register<ZevraMonetization>();
    registry.Register<MonetizationManager>();
    registry.Register<FetchJsonData>();
    registry.Register<AdmobLogs>();
    registry.Register<TestAdNetworks>();
}
