# Build settings of the product. The values here are demo values; a product build
# overrides them at configure time (cmake -DORLIMET_ASSEMBLY_KEY=... and so on).
# None of them is written into code: they reach it through the generated build_settings.h.

set(ORLIMET_ASSEMBLY_KEY "OrlimetDemoAssemblyKey0123456789" CACHE STRING "Script assembly AES key (32 ASCII characters)")
set(ORLIMET_ASSEMBLY_IV "OrlimetDemoIV123" CACHE STRING "Script assembly AES IV (16 ASCII characters)")
# Ed25519 public key (32 bytes as hex) that verifies the detached signature of the script assembly.
set(ORLIMET_SCRIPT_SIGNING_PUBLIC_KEY "b688e3538542f0ee7e8620e49a21432097ffb7e9c3645dc816f86c023e8040d0"
    CACHE STRING "Script signing public key (hex)")
# The private half signs the demo and test scripts at build time; a product build points elsewhere.
set(ORLIMET_SCRIPT_SIGNING_KEY_FILE "${PROJECT_SOURCE_DIR}/config/demo-script-signing.pem"
    CACHE FILEPATH "Ed25519 private key (PEM) that signs the demo and test scripts")
set(ORLIMET_CRASH_APP_ID "0a1b2c3d4e" CACHE STRING "Crash-report service application id (10 lower-case hex)")
set(ORLIMET_PLAYER_JAVA_CLASS "com.orlimet.player.OrlimetPlayer" CACHE STRING "The engine player's Java class")

set(ORLIMET_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated)
configure_file(${PROJECT_SOURCE_DIR}/config/build_settings.h.in ${ORLIMET_GENERATED_DIR}/build_settings.h @ONLY)
