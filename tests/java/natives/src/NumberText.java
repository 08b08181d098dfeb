// Number text both ways, the bit views, the wrappers' equality and Math,
// where the library agrees with Java SE.
public class NumberText {
    static void show(String label, String text) {
        System.out.println(label + " -> " + text);
    }

    public static void main(String[] args) {
        float[] floats = { 1.1f, 0.1f, 1.0f / 3, 100.0f, 1.0e7f, 9999999.0f, 1.0e-3f, 9.99e-4f, 1.0e-4f,
            3.4028235e38f, 1.0f, -1.5f, 123456.79f, 1.0e10f, 0.0f, -0.0f, 16777216.0f, 2.5e-8f,
            Float.NaN, Float.POSITIVE_INFINITY, Float.NEGATIVE_INFINITY };
        for (int i = 0; i < floats.length; i++)
            show("float " + i, Float.toString(floats[i]) + " " + floats[i]);

        double[] doubles = { 1.1f, 1.1, 0.1, 1.0 / 3, 2.0 / 3, 100.0, 1.0e7, 9999999.0, 1234567.0, 12345678.0,
            0.001, 9.99e-4, 1.0e-4, 1.5e-5, 1.7976931348623157e308, 2.2250738585072014e-308, 1.0e22,
            123456789012.0, 0.5, -2.5, -1.0e-10, 0.0, -0.0, 3.141592653589793, 2.718281828459045, 1.0e100,
            Double.NaN, Double.POSITIVE_INFINITY, Double.NEGATIVE_INFINITY };
        for (int i = 0; i < doubles.length; i++)
            show("double " + i, Double.toString(doubles[i]) + " " + doubles[i]);

        String[] texts = { "1.5", "1.5f", "1.5d", " 12 ", "5.", ".5", "+5", "-0", "1e3", "1E-3",
            "-2.5e+2", "1e400", "-1e400", "1e-400", "1.7976931348623157e308", "NaN", "Infinity",
            "-Infinity", "+Infinity", "0.1", "3.4028235e38", "3.4028236e38" };
        for (int i = 0; i < texts.length; i++)
            show("parse \"" + texts[i] + "\"", Double.parseDouble(texts[i]) + " " + Float.parseFloat(texts[i]));
        show("valueOf", Double.valueOf("2.25") + " " + Float.valueOf("2.25") + " " + new Float(0.1));

        show("bits 1.0f", Integer.toHexString(Float.floatToIntBits(1.0f)));
        show("bits NaN payload", Integer.toHexString(Float.floatToIntBits(Float.intBitsToFloat(0x7f800001))));
        show("bits 1.0", Long.toHexString(Double.doubleToLongBits(1.0)));
        show("bits NaN", Long.toHexString(Double.doubleToLongBits(Double.longBitsToDouble(0x7ff0000000000001L))));
        show("from bits", Float.intBitsToFloat(0x3fc00000) + " " + Double.longBitsToDouble(0x4004000000000000L));
        show("isNaN", Double.isNaN(Double.longBitsToDouble(0x7ff0000000000001L)) + " " + Float.isNaN(1.0f)
            + " " + new Double(Double.NaN).isNaN());
        show("isInfinite", Double.isInfinite(1e300 * 1e10) + " " + Float.isInfinite(Float.MAX_VALUE)
            + " " + new Float(Float.NEGATIVE_INFINITY).isInfinite());

        show("Float NaN equals", "" + new Float(Float.NaN).equals(new Float(Float.NaN)));
        show("Double 0.0 equals -0.0", "" + new Double(0.0).equals(new Double(-0.0)));
        show("Double 0.0 == -0.0", "" + (0.0 == -0.0));
        show("hashCode", new Float(1.5f).hashCode() + " " + new Double(1.5).hashCode() + " "
            + new Double(-0.0).hashCode() + " " + new Long(-1L).hashCode() + " " + new Integer(-7).hashCode());
        show("narrowing", new Double(3.9e10).intValue() + " " + new Double(-3.9).longValue() + " "
            + new Float(300.7f).byteValue() + " " + new Double(70000.5).shortValue() + " "
            + new Float(Float.NaN).intValue() + " " + new Double(1e300).floatValue());
        // Through String.valueOf, so that javac cannot fold the constants.
        show("constants", String.valueOf(Float.MAX_VALUE) + " "
            + String.valueOf(Double.MAX_VALUE) + " " + String.valueOf(Float.POSITIVE_INFINITY) + " "
            + String.valueOf(Double.NaN));

        show("round", Math.round(2.5f) + " " + Math.round(-2.5f) + " " + Math.round(Float.NaN) + " "
            + Math.round(2.5) + " " + Math.round(-2.5) + " " + Math.round(1e20) + " " + Math.round(-1e20f)
            + " " + Math.round(0.5f));
        show("abs", Math.abs(-5) + " " + Math.abs(Integer.MIN_VALUE) + " " + Math.abs(Long.MIN_VALUE) + " "
            + Math.abs(-0.0) + " " + Math.abs(-2.5f) + " " + Math.abs(Double.NaN));
        show("max", Math.max(Double.NaN, 1.0) + " " + Math.max(1.0, Double.NaN) + " " + Math.max(3, 7) + " "
            + Math.max(-1L, -2L) + " " + Math.max(1.5f, 2.5f));
        show("min", Math.min(Double.NaN, 1.0) + " " + Math.min(1.0, Double.NaN) + " " + Math.min(3, 7) + " "
            + Math.min(-1L, -2L) + " " + Math.min(1.5f, 2.5f));
        show("floor ceil rint", Math.floor(-1.5) + " " + Math.ceil(-1.5) + " " + Math.rint(2.5) + " "
            + Math.rint(3.5) + " " + Math.rint(-2.5));
        show("sqrt pow", Math.sqrt(2.0) + " " + Math.sqrt(-1.0) + " " + Math.pow(2.0, 10) + " " + Math.pow(2.0, 0.5));
        show("trig", Math.sin(0.0) + " " + Math.cos(0.0) + " " + Math.atan2(1.0, 1.0) + " " + Math.atan(1.0)
            + " " + Math.asin(1.0) + " " + Math.acos(1.0) + " " + Math.tan(0.0));
        show("exp log", Math.exp(0.0) + " " + Math.exp(1.0) + " " + Math.log(Math.E) + " " + Math.log(0.0));
        show("degrees", Math.toRadians(180.0) + " " + Math.toDegrees(Math.PI) + " " + Math.toRadians(90.0)
            + " " + Math.toDegrees(1.0));
        show("E PI", String.valueOf(Math.E) + " " + String.valueOf(Math.PI));
        StringBuilder b = new StringBuilder();
        b.append(1.5f).append(' ').append(1.0e-5).append(' ').append(-0.0f);
        show("builder", b.toString());
        System.out.print(0.25f);
        System.out.print(' ');
        System.out.println(1.0e21);
    }
}
