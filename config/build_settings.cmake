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
# The push service's application credentials (22 characters each; demo values).
set(ORLIMET_GETUI_APP_ID "DemoPushAppId000000000" CACHE STRING "Push service application id")
set(ORLIMET_GETUI_APP_KEY "DemoPushAppKey00000000" CACHE STRING "Push service application key")
set(ORLIMET_GETUI_APP_SECRET "DemoPushAppSecret00000" CACHE STRING "Push service application secret")

# A PEM file of CA certificates trusted for TLS besides the system's (a private CA in front
# of the product's servers); empty: the system's only.
set(ORLIMET_EXTRA_CA_FILE "" CACHE FILEPATH "Extra trusted CA certificates (PEM) for TLS")

# The cloud-storage vendor's hosts (demo values; a product build sets the vendor's). Host
# names are bare, without scheme or path; upload host lists are comma-separated, the
# preferred host first.
set(ORLIMET_SKYVAULT_ZONE_QUERY_HOST "uc.skyvault.example" CACHE STRING "Storage vendor's zone-query host")
set(ORLIMET_SKYVAULT_CN_EAST_RS_HOST "rs.skyvault.example" CACHE STRING "Storage region CN East: resource-management host")
set(ORLIMET_SKYVAULT_CN_EAST_RSF_HOST "rsf.skyvault.example" CACHE STRING "Storage region CN East: listing host")
set(ORLIMET_SKYVAULT_CN_EAST_API_HOST "api.skyvault.example" CACHE STRING "Storage region CN East: API host")
set(ORLIMET_SKYVAULT_CN_EAST_IOVIP_HOST "iovip.skyvault-io.example" CACHE STRING "Storage region CN East: download host")
set(ORLIMET_SKYVAULT_CN_EAST_SRC_UP_HOSTS "up.skyvault-up.example,up-site1.skyvault-up.example,up-site2.skyvault-up.example"
    CACHE STRING "Storage region CN East: source upload hosts")
set(ORLIMET_SKYVAULT_CN_EAST_CDN_UP_HOSTS "upload.skyvault-up.example,upload-site1.skyvault-up.example,upload-site2.skyvault-up.example"
    CACHE STRING "Storage region CN East: accelerated upload hosts")
set(ORLIMET_SKYVAULT_CN_NORTH_RS_HOST "rs-z1.skyvault.example" CACHE STRING "Storage region CN North: resource-management host")
set(ORLIMET_SKYVAULT_CN_NORTH_RSF_HOST "rsf-z1.skyvault.example" CACHE STRING "Storage region CN North: listing host")
set(ORLIMET_SKYVAULT_CN_NORTH_API_HOST "api-z1.skyvault.example" CACHE STRING "Storage region CN North: API host")
set(ORLIMET_SKYVAULT_CN_NORTH_IOVIP_HOST "iovip-z1.skyvault-io.example" CACHE STRING "Storage region CN North: download host")
set(ORLIMET_SKYVAULT_CN_NORTH_SRC_UP_HOSTS "up-z1.skyvault-up.example" CACHE STRING "Storage region CN North: source upload hosts")
set(ORLIMET_SKYVAULT_CN_NORTH_CDN_UP_HOSTS "upload-z1.skyvault-up.example" CACHE STRING "Storage region CN North: accelerated upload hosts")
set(ORLIMET_SKYVAULT_CN_SOUTH_RS_HOST "rs-z2.skyvault.example" CACHE STRING "Storage region CN South: resource-management host")
set(ORLIMET_SKYVAULT_CN_SOUTH_RSF_HOST "rsf-z2.skyvault.example" CACHE STRING "Storage region CN South: listing host")
set(ORLIMET_SKYVAULT_CN_SOUTH_API_HOST "api-z2.skyvault.example" CACHE STRING "Storage region CN South: API host")
set(ORLIMET_SKYVAULT_CN_SOUTH_IOVIP_HOST "iovip-z2.skyvault-io.example" CACHE STRING "Storage region CN South: download host")
set(ORLIMET_SKYVAULT_CN_SOUTH_SRC_UP_HOSTS "up-z2.skyvault-up.example,up-site3.skyvault-up.example,up-site4.skyvault-up.example"
    CACHE STRING "Storage region CN South: source upload hosts")
set(ORLIMET_SKYVAULT_CN_SOUTH_CDN_UP_HOSTS "upload-z2.skyvault-up.example,upload-site3.skyvault-up.example,upload-site4.skyvault-up.example"
    CACHE STRING "Storage region CN South: accelerated upload hosts")
set(ORLIMET_SKYVAULT_US_NORTH_RS_HOST "rs-na0.skyvault.example" CACHE STRING "Storage region US North: resource-management host")
set(ORLIMET_SKYVAULT_US_NORTH_RSF_HOST "rsf-na0.skyvault.example" CACHE STRING "Storage region US North: listing host")
set(ORLIMET_SKYVAULT_US_NORTH_API_HOST "api-na0.skyvault.example" CACHE STRING "Storage region US North: API host")
set(ORLIMET_SKYVAULT_US_NORTH_IOVIP_HOST "iovip-na0.skyvault-io.example" CACHE STRING "Storage region US North: download host")
set(ORLIMET_SKYVAULT_US_NORTH_SRC_UP_HOSTS "up-na0.skyvault-up.example" CACHE STRING "Storage region US North: source upload hosts")
set(ORLIMET_SKYVAULT_US_NORTH_CDN_UP_HOSTS "upload-na0.skyvault-up.example" CACHE STRING "Storage region US North: accelerated upload hosts")
set(ORLIMET_SKYVAULT_AS_SINGAPORE_RS_HOST "rs-as0.skyvault.example" CACHE STRING "Storage region Singapore: resource-management host")
set(ORLIMET_SKYVAULT_AS_SINGAPORE_RSF_HOST "rsf-as0.skyvault.example" CACHE STRING "Storage region Singapore: listing host")
set(ORLIMET_SKYVAULT_AS_SINGAPORE_API_HOST "api-as0.skyvault.example" CACHE STRING "Storage region Singapore: API host")
set(ORLIMET_SKYVAULT_AS_SINGAPORE_IOVIP_HOST "iovip-as0.skyvault-io.example" CACHE STRING "Storage region Singapore: download host")
set(ORLIMET_SKYVAULT_AS_SINGAPORE_SRC_UP_HOSTS "up-as0.skyvault-up.example" CACHE STRING "Storage region Singapore: source upload hosts")
set(ORLIMET_SKYVAULT_AS_SINGAPORE_CDN_UP_HOSTS "upload-as0.skyvault-up.example" CACHE STRING "Storage region Singapore: accelerated upload hosts")

set(ORLIMET_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated)
configure_file(${PROJECT_SOURCE_DIR}/config/build_settings.h.in ${ORLIMET_GENERATED_DIR}/build_settings.h @ONLY)
