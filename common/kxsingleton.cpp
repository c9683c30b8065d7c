#include "common/kxsingleton.h"
