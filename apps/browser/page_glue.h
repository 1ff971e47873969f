#pragma once

// The browser program's JavaScript (page_glue.js, linked with --js-library): what the page does
// for main and the settings store. Each function is described there, with who calls it and
// when. The two settings functions wait for the browser's storage (ASYNCIFY_IMPORTS); each
// answers 1, or 0 with the reason written into reason (at most reason_size bytes, ended by 0).
extern "C" {

int vandrel_settings_begin(const char* path, char* reason, int reason_size);
int vandrel_settings_end(const char* path, int saved, char* reason, int reason_size);
void vandrel_page_closed();

}  // extern "C"
