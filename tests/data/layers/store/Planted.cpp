// A store file that reaches the app layer through the source tree.
#include "../app/Shell.h"
