package zrv.vm;

// The one formatter of the library, behind String.format and
// PrintStream.printf/format. It reads a subset of the Java SE syntax,
// %[index$][flags][width][.precision]conversion, with rules of its own: every
// floating-point conversion (f, e, E, g) prints fixed-point text, rounded half
// up on the binary value; x and o print the masked value of the argument's
// own width with no prefix; any letter outside the table prints the argument
// as text. Only three texts are failures of the formatter itself (a dangling
// "%", a specifier cut short, a missing argument); a wrong argument type
// fails with the cast.
public final class Fmt {
    private Fmt() {
    }

    public static String format(String format, Object[] args) {
        if (format == null)
            throw new NullPointerException();
        int n = format.length();
        StringBuilder out = new StringBuilder(n + 16);
        int next = 0;
        int i = 0;
        while (i < n) {
            char c = format.charAt(i++);
            if (c != '%') {
                out.append(c);
                continue;
            }
            if (i >= n)
                throw new IllegalArgumentException("Format specifier '%'");
            int start = i;

            // Digits before "$" are an argument index; without the "$" they
            // are left for the width.
            int index = 0;
            int j = i;
            int digits = 0;
            while (j < n && format.charAt(j) >= '0' && format.charAt(j) <= '9') {
                digits = digits > 100000000 ? digits : digits * 10 + (format.charAt(j) - '0');
                j++;
            }
            if (j > i && j < n && format.charAt(j) == '$') {
                index = digits;
                i = j + 1;
            }

            boolean left = false;
            boolean zeros = false;
            boolean plus = false;
            boolean comma = false;
            boolean blank = false;
            boolean flags = true;
            while (flags && i < n) {
                switch (format.charAt(i)) {
                case '-':
                    left = true;
                    break;
                case '0':
                    zeros = true;
                    break;
                case '+':
                    plus = true;
                    break;
                case ',':
                    comma = true;
                    break;
                case ' ':
                    blank = true;
                    break;
                case '#':
                    break;
                default:
                    flags = false;
                    continue;
                }
                i++;
            }

            int width = 0;
            while (i < n && format.charAt(i) >= '0' && format.charAt(i) <= '9') {
                width = width > 100000000 ? width : width * 10 + (format.charAt(i) - '0');
                i++;
            }
            int precision = -1;
            if (i < n && format.charAt(i) == '.') {
                i++;
                precision = 0;
                while (i < n && format.charAt(i) >= '0' && format.charAt(i) <= '9') {
                    precision = precision > 100000000 ? precision : precision * 10 + (format.charAt(i) - '0');
                    i++;
                }
            }
            if (i >= n)
                throw new IllegalArgumentException("Format specifier '%" + format.substring(start) + "'");

            char conversion = format.charAt(i++);
            if (conversion == '%') {
                out.append(pad("%", width, left, false));
                continue;
            }
            if (conversion == 'n') {
                out.append('\n');
                continue;
            }
            int k = index > 0 ? index - 1 : next++;
            if (args == null || k >= args.length)
                throw new IllegalArgumentException("Format specifier '%" + conversion + "'");
            Object arg = args[k];

            String text;
            boolean zeroFill = zeros && !left;
            switch (conversion) {
            case 'd': {
                if (arg == null) {
                    text = "null";
                    break;
                }
                long v = ((Number) arg).longValue();
                String magnitude = v == Long.MIN_VALUE ? "9223372036854775808" : Long.toString(v < 0 ? -v : v);
                if (comma)
                    magnitude = group(magnitude);
                String sign = v < 0 ? "-" : plus ? "+" : blank ? " " : "";
                if (zeroFill) {
                    StringBuilder filled = new StringBuilder(sign);
                    for (int z = sign.length() + magnitude.length(); z < width; z++)
                        filled.append('0');
                    text = filled.append(magnitude).toString();
                } else {
                    text = sign + magnitude;
                }
                break;
            }
            case 'x':
            case 'X':
            case 'o': {
                if (arg == null) {
                    text = "null";
                    break;
                }
                long v = ((Number) arg).longValue();
                if (arg instanceof Integer)
                    v &= 0xffffffffL;
                else if (arg instanceof Short)
                    v &= 0xffffL;
                else if (arg instanceof Byte)
                    v &= 0xffL;
                if (conversion == 'o')
                    text = Long.toString(v, 8);
                else if (conversion == 'x')
                    text = Long.toHexString(v);
                else
                    text = Long.toHexString(v).toUpperCase();
                // A signed octal keeps its "-" in front of the zeros.
                if (zeroFill && text.startsWith("-"))
                    text = "-" + pad(text.substring(1), width - 1, false, true);
                else if (zeroFill)
                    text = pad(text, width, false, true);
                break;
            }
            case 'f':
            case 'e':
            case 'E':
            case 'g': {
                if (arg == null) {
                    text = "null";
                    break;
                }
                double v = ((Number) arg).doubleValue();
                text = fixed(v, precision < 0 ? 6 : precision);
                String sign = text.startsWith("-") ? "-" : "";
                String body = text.substring(sign.length());
                if (comma && body.length() > 0 && body.charAt(0) >= '0' && body.charAt(0) <= '9') {
                    int point = body.indexOf('.');
                    body = point < 0 ? group(body) : group(body.substring(0, point)) + body.substring(point);
                }
                if (plus && !(v < 0))
                    sign = "+" + sign;
                if (zeroFill) {
                    StringBuilder filled = new StringBuilder(sign);
                    for (int z = sign.length() + body.length(); z < width; z++)
                        filled.append('0');
                    text = filled.append(body).toString();
                } else {
                    text = sign + body;
                }
                break;
            }
            case 'c':
                if (arg == null)
                    text = "null";
                else if (arg instanceof Character)
                    text = arg.toString();
                else
                    text = String.valueOf((char) ((Number) arg).intValue());
                break;
            case 'b':
            case 'B':
                if (arg == null)
                    text = "false";
                else if (arg instanceof Boolean)
                    text = arg.toString();
                else
                    text = "true";
                break;
            default:
                text = String.valueOf(arg);
                if (precision >= 0 && text.length() > precision)
                    text = text.substring(0, precision);
                if (conversion == 'S')
                    text = text.toUpperCase();
                break;
            }
            out.append(pad(text, width, left, false));
        }
        return out.toString();
    }

    // Widens text to width: with zeros in front, else blanks in front, or
    // behind when left-justified. Text already that wide stays whole.
    private static String pad(String text, int width, boolean left, boolean zeros) {
        int missing = width - text.length();
        if (missing <= 0)
            return text;
        StringBuilder padding = new StringBuilder(missing);
        for (int i = 0; i < missing; i++)
            padding.append(zeros ? '0' : ' ');
        return left ? text + padding : padding + text;
    }

    // A "," before every digit that has a multiple of three digits after
    // it, except the first.
    private static String group(String digits) {
        StringBuilder out = new StringBuilder(digits.length() + digits.length() / 3);
        for (int i = 0; i < digits.length(); i++) {
            int after = digits.length() - i;
            if (i > 0 && after % 3 == 0)
                out.append(',');
            out.append(digits.charAt(i));
        }
        return out.toString();
    }

    // Fixed-point text with the given number of fraction digits, rounded
    // half up on the binary value; no "-" for a value that prints as zero.
    // The arithmetic runs on longs, so two cases take another road: a
    // magnitude of 2^63 or more (always a whole number) prints its shortest
    // digits followed by zeros, and fraction digits past the 18th are zeros.
    private static String fixed(double value, int precision) {
        if (value != value)
            return "NaN";
        if (value == Double.POSITIVE_INFINITY)
            return "Infinity";
        if (value == Double.NEGATIVE_INFINITY)
            return "-Infinity";
        boolean negative = value < 0;
        double magnitude = negative ? -value : value;
        StringBuilder out = new StringBuilder();
        int extra = precision > 18 ? precision - 18 : 0;
        precision -= extra;
        if (magnitude >= 9.223372036854775807E18) {
            // Double.toString gives "d.dddE<exponent>" here, with ".0" when
            // there is a single digit.
            String text = Double.toString(magnitude);
            int e = text.indexOf('E');
            String digits = e == 3 && text.charAt(2) == '0' ? text.substring(0, 1) : text.charAt(0) + text.substring(2, e);
            int integerDigits = Integer.parseInt(text.substring(e + 1)) + 1;
            if (negative)
                out.append('-');
            out.append(digits);
            for (int i = digits.length(); i < integerDigits; i++)
                out.append('0');
            if (precision + extra > 0)
                out.append('.');
            for (int i = 0; i < precision + extra; i++)
                out.append('0');
            return out.toString();
        }
        double scale = 1;
        for (int i = 0; i < precision; i++)
            scale *= 10;
        long integer = (long) magnitude;
        long fraction = (long) ((magnitude - integer) * scale + 0.5);
        if (fraction >= (long) scale) {
            integer += 1;
            fraction -= (long) scale;
        }
        if (negative && (integer != 0 || fraction != 0))
            out.append('-');
        out.append(integer);
        if (precision > 0) {
            String digits = Long.toString(fraction);
            out.append('.');
            for (int i = digits.length(); i < precision; i++)
                out.append('0');
            out.append(digits);
        }
        for (int i = 0; i < extra; i++)
            out.append('0');
        return out.toString();
    }
}
