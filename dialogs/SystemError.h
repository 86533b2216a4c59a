#pragma once

// Shows the system's text for an errno value in a box captioned "Error" with
// the information icon.
void ShowSystemError(int errorCode);
