/* The screens main and menu of lcd_texts.h shown through a loader of firmware-loaders.md,
 * which LOADER names: it is included here, so that each call is checked against the loader's
 * parameters in one translation unit, as a firmware's own file would be. CGRAM_POOL takes the
 * pool's loader, FIRMWARE_PROGMEM the forms that read with pgm_read_byte. main shows its
 * texts title and hint on its two lines, menu its text up on its first. */
#include LOADER

#ifdef FIRMWARE_PROGMEM
#define PUTS lcd_puts_P
#ifdef CGRAM_POOL
#define LOAD(screen) lcd_load_screen_pool_P(screen##_cgram_pool_index)
#else
#define LOAD(screen) lcd_load_screen_P(screen##_cgram, screen##_cgram_slots)
#endif
#else
#define PUTS lcd_puts
#ifdef CGRAM_POOL
#define LOAD(screen) lcd_load_screen_pool(screen##_cgram_pool_index)
#else
#define LOAD(screen) lcd_load_screen(screen##_cgram, screen##_cgram_slots)
#endif
#endif

void show_screens(void);

void show_screens(void) {
    LOAD(main);
    PUTS(title);
    lcd_command(0xC0); /* Set DDRAM address: line 2, column 1 */
    PUTS(hint);
    LOAD(menu);
    PUTS(up);
}
