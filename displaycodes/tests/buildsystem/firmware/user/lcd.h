/* The firmware's own lcd.h, its display driver, with the guard that its name usually gives. */
#ifndef LCD_H
#define LCD_H

void lcd_init(void);

#endif /* LCD_H */
