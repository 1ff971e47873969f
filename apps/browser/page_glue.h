#pragma once

// The browser program's JavaScript (page_glue.js, linked with --js-library): what the page does
// for main and the settings store. Each function is described there, with who calls it and
// when. The two settings functions wait for the browser's storage (ASYNCIFY_IMPORTS); each
// answers 1, or 0 with the reason written into reason (at most reason_size bytes, ended by 0).
extern "C" {

int vandrel_settings_begin(const char* path, char* reason, int reason_size);
int vandrel_settings_end(const char* path, int saved, char* reason, int reason_size);
void vandrel_page_closed();

// The replays (replay_store.h, linked_replay.h). keep: a finished round's file and its link's
// fragment, to offer as a link and store among the newest kept; it returns at once.
// replay_fragment: the page's own fragment when it is a replay's, as a string the caller frees
// (malloc), else null. replay_refused: why the page's replay is not played, in words.
void vandrel_replay_keep(const unsigned char* file, int size, const char* fragment, int kept);
char* vandrel_page_replay_fragment();
void vandrel_page_replay_refused(const char* words);

// The page's address going online (main): query, the value of ?name= as a string the caller
// frees (malloc), else null; copy_invite, the page's link to the room of this code, copied.
char* vandrel_page_query(const char* name);
void vandrel_page_copy_invite(const char* code);

}  // extern "C"
