/* A stand-in of the controller on the host: lcd_command and lcd_data print what a loader of
 * firmware-loaders.md sends, a line "C xx" a command and "D xx xx ..." for the data bytes
 * that follow one, while show_screens.c shows the screens. */
#include <stdint.h>
#include <stdio.h>

void lcd_command(uint8_t instruction);
void lcd_data(uint8_t data);
void show_screens(void);

static unsigned lines; /* begun so far */
static int in_data;    /* the last byte was data */

void lcd_command(uint8_t instruction) {
    printf("%sC %02X", lines++ ? "\n" : "", instruction);
    in_data = 0;
}

void lcd_data(uint8_t data) {
    if (in_data) {
        printf(" %02X", data);
    } else {
        printf("%sD %02X", lines++ ? "\n" : "", data);
    }
    in_data = 1;
}

int main(void) {
    show_screens();
    printf("\n");
    return 0;
}
