#include "util/Error.h"
