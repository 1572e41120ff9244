#pragma once
// The request to be told of new versions: one short mail to the vendor's
// mailbox, sent when the user answers the start-up question with an address.

#include <string>

namespace services {

// The build's mailbox for notification requests.
std::string NotifyMailbox();

// A date text MM/DD/YY reordered day first: characters 3 to 5, then 0 to 2,
// then 6 and 7 ("03/05/99" -> "05/03/99"). Missing characters stay missing.
std::string DayFirstDate(const std::string& mmddyy);

// The one body line: the version ("1.0", the end of the version string), the
// address and the day-first date, each in double quotes, separated by commas
// and ended by CR LF. A double quote inside the address is doubled and
// control characters are dropped, so the line stays one line of three fields.
std::string NotificationBody(const std::string& address, const std::string& mmddyy);

// Sends the request: recipient NotifyMailbox(), originator the address,
// subject "Quaverly! update registration", body NotificationBody(). Failures
// are shown by the mail code; nothing is returned, as the caller goes on
// whatever happened.
void SendNotificationRequest(const std::string& address, const std::string& mmddyy);

}  // namespace services
