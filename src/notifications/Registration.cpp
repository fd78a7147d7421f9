/*
 * Adds the reminder component, ReportNotifications, to the registry the caller passes in.
 */
#include "notifications/Registration.h"
#include "notifications/ReportNotifications.h"
#include "platform/scene/ComponentRegistry.h"

void RegisterNotificationsComponents(tf::ComponentRegistry& registry) { registry.Register<ReportNotifications>(); }
