// Compiled without the interpreter's headers on the include path: host code that holds script
// values or runs the method manager reaches neither the Lua C API nor the binder.

#include "platform/script/script_domain.h"
#include "scripthost/client_app.h"
#include "scripthost/hot_fix_abs_class_adapter.h"
#include "scripthost/i_method_adapter.h"
#include "scripthost/log_kel_redirection.h"
#include "scripthost/method_manager.h"

#ifdef LUA_VERSION_NUM
#error "a header that host code includes pulls in the Lua C API"
#endif
